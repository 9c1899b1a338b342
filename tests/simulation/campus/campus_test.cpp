// The campus on a small map built in code: stored levels and models, purchases, values, income.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/renderer.hpp"
#include "simulation/campus/focus_materials.hpp"
#include "simulation/campus_fixture.hpp"

namespace {

using campustest::BuildingSpec;
using GF::Equipment;

// Runs small campuses built from code-made JSON and checks what stored settings, purchases and
// elapsed time do to them. A test writes its stored levels, money or income first and then calls
// Load, because those values are picked up while the map is built. After that it acts on buildings
// and pieces, and reads back models, money, settings keys, the recorder's notification trace and
// the captured log. The trace and the log accumulate, so a test empties them just before the step
// it wants to judge. Time-based checks advance the world in real seconds.
class Campus : public campustest::CampusTest {
 protected:
  // Counts the children whose name begins with the piece name plus "-L". rfind with start position
  // 0 can match only at the front, so markers and other children stay out of the count.
  int ModelsLeft(Equipment* e, const std::string& piece) {
    int n = 0;
    for (eng::Transform* c : e->transform().Children()) n += c->gameObject().Name().rfind(piece + "-L", 0) == 0;
    return n;
  }
  // An inactive marker counts as absent, so hiding it and removing it look the same to the tests.
  bool HasMarker(Equipment* e) {
    for (eng::Transform* c : e->transform().Children())
      if (c->gameObject().Name() == "noStaff(Clone)" && c->gameObject().ActiveSelf()) return true;
    return false;
  }
  // Returns the trace and leaves it empty, so the next expectation sees only what was sent in
  // between. Several tests call it just to discard what came before.
  std::vector<std::string> TakeTrace() { return std::exchange(recorder->trace, {}); }
};

TEST_F(Campus, StoredLevelChoosesTheModelAndClampsWhatIsOutOfRange) {
  struct Case {
    int stored;
    int models;          // level models left on the piece
    const char* shown;   // ObjCur
    bool active;
    bool max;
    bool marker;         // the staff-wanted marker (no staff hired)
  };
  // The models left follow the clamped level: 3 leaves 5 - 3 + 1 = 3, and 9 counts as 5 and leaves
  // 1. Levels 0 and -2 keep all five, with the first model present but inactive.
  const Case cases[] = {
      {0, 5, "Desk-L1", false, false, false}, {1, 5, "Desk-L1", true, false, true},
      {3, 3, "Desk-L3", true, false, true},   {5, 1, "Desk-L5", true, true, true},
      {9, 1, "Desk-L5", true, true, true},    {-2, 5, "Desk-L1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    eng::StoredSettings::SetInt("Desk0", c.stored);
    // Every turn needs an empty log, or the complaint about the 9 would still be found in the
    // turns after it.
    logs.clear();
    Load();
    Equipment* desk = E("M1baomingchu", "Desk", 0);
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(ModelsLeft(desk, "Desk"), c.models);
    ASSERT_TRUE(desk->ObjCur);
    EXPECT_EQ(desk->ObjCur->Name(), c.shown);
    EXPECT_EQ(desk->ObjCur->ActiveSelf(), c.active);
    EXPECT_EQ(desk->IsMaxLevel, c.max);
    EXPECT_EQ(HasMarker(desk), c.marker);
    // Both ends are valid: 0 is an unbuilt piece and 5 the top of the desk's table. Only values
    // beyond them may be logged under the quoted key.
    const bool outOfRange = c.stored < 0 || c.stored > 5;
    EXPECT_EQ(Logged("'Desk0'"), outOfRange);
    // Clamping affects the piece alone; loading must not write the corrected level back.
    EXPECT_EQ(eng::StoredSettings::GetInt("Desk0"), c.stored) << "the stored value is kept";
  }
  // Three level entries: the top level is the maximum.
  eng::StoredSettings::SetInt("Car0", 3);
  Load();
  EXPECT_TRUE(E("M1kemu2", "Car", 0)->IsMaxLevel);
  EXPECT_EQ(E("M1kemu2", "Car", 0)->ObjCur->Name(), "Car-L3");
}

TEST_F(Campus, UnlockTracesForAnExamGroundAndAPlainBuilding) {
  eng::StoredSettings::SetFloat("Map1Money", 10000);
  Load();
  // Drops whatever building the map sent, so the list below holds the purchase alone.
  TakeTrace();
  GF::Building* ground = B("M1kemu2");
  ground->Unlock();
  // The exam ground announces MSG_EnableExam ahead of the messages it shares with a plain
  // building. The comparison fixes the order as well as the set.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"MSG_EnableExam", "MSG_AddExp 20", "MSG_ChangeData",
                                                   "MSG_ReCheckMoney", "MSG_UpdateTaskMsg"}));
  // The ground costs 3000 here (10000 to 7000), and the plain building below costs 800 (7000 to
  // 6200).
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 7000);
  EXPECT_EQ(eng::StoredSettings::GetInt("GodManGuide"), 1);
  EXPECT_EQ(eng::StoredSettings::GetInt("M1kemu2"), 1);
  // Child 0 is the "unbuilt" group and child 1 the "built" one, in the order BuildingNode writes
  // them.
  EXPECT_FALSE(ground->transform().GetChild(0)->gameObject().ActiveSelf());
  EXPECT_TRUE(ground->transform().GetChild(1)->gameObject().ActiveSelf());

  // The first unlock set this key; removing it lets the check below show that a plain building
  // does not write it.
  eng::StoredSettings::DeleteKey("GodManGuide");
  B("Plain")->Unlock();
  EXPECT_EQ(TakeTrace(),
            (std::vector<std::string>{"MSG_AddExp 20", "MSG_ChangeData", "MSG_ReCheckMoney", "MSG_UpdateTaskMsg"}));
  EXPECT_FALSE(eng::StoredSettings::HasKey("GodManGuide"));
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 6200);

  // A repeated unlock must be a complete no-op: no message and no second charge.
  ground->Unlock();  // already built
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 6200);
}

TEST_F(Campus, LevelUpTracesFromZeroThenUpAndRefusedAtTheTop) {
  eng::StoredSettings::SetFloat("Map1Money", 1000);
  Load();
  TakeTrace();
  Equipment* car = E("M1kemu2", "Car", 0);
  car->LevelUp();
  // MSG_BuildEquipment belongs to the step from level 0 to 1; the second level-up below sends the
  // same list without it.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"MSG_AddExp 1", "MSG_ChangeData", "MSG_ReCheckMoney",
                                                   "MSG_BuildEquipment", "MSG_UpdateTaskMsg"}));
  // The three level-ups cost 100, 200 and 300, taking the money from 1000 to 900, 700 and finally
  // 400.
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 900);
  EXPECT_EQ(eng::StoredSettings::GetInt("Car0"), 1);
  EXPECT_EQ(car->ObjCur->Name(), "Car-L1");
  EXPECT_TRUE(car->ObjCur->ActiveSelf());
  EXPECT_TRUE(HasMarker(car)) << "a staffed piece wants staff from its first level";
  EXPECT_NE(eng::GameObject::Find("smoke(Clone)"), nullptr);

  car->LevelUp();
  EXPECT_EQ(TakeTrace(),
            (std::vector<std::string>{"MSG_AddExp 1", "MSG_ChangeData", "MSG_ReCheckMoney", "MSG_UpdateTaskMsg"}));
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 700);
  EXPECT_EQ(car->ObjCur->Name(), "Car-L2");
  // Three models minus the first one. No frame has run since the level-up, so removal cannot wait
  // for the end of a frame.
  EXPECT_EQ(ModelsLeft(car, "Car"), 2) << "the old model is gone at once";

  car->LevelUp();
  EXPECT_TRUE(car->IsMaxLevel);
  // At the top there is no next level to pay for, so the cost reads 0. The refusal below must
  // therefore come from the level and not from a lack of money.
  EXPECT_EQ(car->GetCost(), 0);
  // The third level-up's own messages and logs are cleared so that the refused fourth one is
  // judged alone.
  TakeTrace();
  logs.clear();
  car->LevelUp();
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(car->Level, 3);
  EXPECT_FLOAT_EQ(GF::GameManager::Instance->Money(), 400);
  EXPECT_TRUE(Logged("Car0 is at its maximum level"));

  // No time has run since the first level-up made the smoke, so 3.5 s is enough to outlast it.
  world->RunRealSeconds(3.5);
  EXPECT_EQ(eng::GameObject::Find("smoke(Clone)"), nullptr) << "the smoke lasts 3 s";
}

TEST_F(Campus, LinkedValuesAndBuildingTotals) {
  struct Case {
    int chairLevel;
    int deskValue;  // Desk0's money per service with its chair
  };
  // No level is stored for Desk0, yet it counts as built: an unset key gives the first desk level
  // 1, unlike a stored 0. The chair at level 1 adds 5 + 2, which takes 30 to 37.
  for (const Case c : {Case{0, 30}, Case{1, 37}}) {
    eng::StoredSettings::SetInt("Chair0", c.chairLevel);
    Load();
    // The desk's own first entry of index 5 (30, not its second 7), plus every entry of the chair.
    EXPECT_EQ(E("M1baomingchu", "Desk", 0)->GetCurPropertyWithLink(5), c.deskValue) << "chair " << c.chairLevel;
  }
  EXPECT_EQ(E("M1baomingchu", "Desk", 1)->GetCurPropertyWithLink(5), 0) << "an unbuilt desk";
  GF::Building* office = B("M1baomingchu");
  // The building total differs from the linked value of 37 because it adds up both of the desk's
  // entries of index 5: 30 + 7 + 5 + 2 = 44.
  EXPECT_EQ(office->GetProperty(5), 44) << "30 + 7 merged, then 5 + 2 of the chair";
  logs.clear();
  // An index that no piece has yields 0 and a log line naming the building and the index.
  EXPECT_EQ(office->GetProperty(6), 0);
  EXPECT_TRUE(Logged("M1baomingchu不包含Id为6的属性"));
  EXPECT_EQ(E("M1baomingchu", "Desk", 0)->GetProperty(5, 7), 0) << "a level past the table";
}

TEST_F(Campus, IncomeHalvesEveryGameMinuteAndIdleRowsFallToZero) {
  const std::vector<BuildingSpec> campus = {{"M1baomingchu", {{"Desk", 5}, {"Desk", 5}, {"Chair", 3}, {"Chair", 3}}},
                                            {"Shop9", {{"Lamp", 1}}},
                                            {"Shop16", {{"Lamp", 1}}},
                                            {"Shop10", {{"Lamp", 1}}},
                                            {"Plain", {{"Lamp", 1}}}};
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    // Equal starting incomes make the difference after three minutes come from the building alone.
    for (const char* b : {"M1baomingchu", "Shop9", "Shop16", "Shop10"}) eng::StoredSettings::SetFloat(std::string("MinGain") + b, 800);
    eng::StoredSettings::SetFloat("MinGainPlain", 600);
    GF::Map* map = Load(campus);
    // Only Shop16 and Shop10 count here, 800 each. The other total also takes in M1baomingchu and
    // Shop9, giving 4 x 800 = 3200.
    EXPECT_EQ(map->GetTotalGain(true), 1600) << "rows 1 and 9 leave the reward base, 16 stays";
    EXPECT_EQ(map->GetTotalGain(false), 3200) << "the unbuilt building does not count";
    TakeTrace();
    eng::Time::SetTimeScale(scale);
    // Dividing by the scale keeps the game time at 180.5 s, so both turns cover three game
    // minutes. At scale 2 that is 90.25 real seconds, and a timer on real time would halve only
    // once.
    world->RunRealSeconds(180.5 / scale, 0.1);
    // Back to 1, so that the next Load and later tests do not run at the changed scale.
    eng::Time::SetTimeScale(1);
    for (const char* b : {"M1baomingchu", "Shop9", "Shop16"}) EXPECT_EQ(B(b)->lastMinGain, 0) << b;
    // Three halvings: 800, 400, 200, 100. Plain goes from 600 through 300 and 150 to 75.
    EXPECT_FLOAT_EQ(B("Shop10")->lastMinGain, 100);
    EXPECT_FLOAT_EQ(B("Plain")->lastMinGain, 75) << "income runs while unbuilt";
    // The halved income is also written back, so a reload continues from the reduced value.
    EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat("MinGainShop10"), 100);
    // The sum behind this is only 100, so the reward base has a floor of 500. The plain total has
    // none and reports 100.
    EXPECT_EQ(map->GetTotalGain(true), 500);
    EXPECT_EQ(map->GetTotalGain(false), 100);
    int updates = 0;
    for (const std::string& s : TakeTrace()) updates += s == "MSG_UpdateMinGain";
    // Five buildings times three minutes; the unbuilt one sends its update too.
    EXPECT_EQ(updates, 15);
  }
  // No stored income: the built pieces' money per service; an idle minute then halves it.
  eng::StoredSettings::DeleteAll();
  GF::Map* map = Load({{"Shop10", {{"Lamp", 1}}}});
  EXPECT_FLOAT_EQ(B("Shop10")->lastMinGain, 10);
  // An income of 10 is also lifted to the floor of 500.
  EXPECT_EQ(map->GetTotalGain(true), 500);
  EXPECT_EQ(map->GetTotalGain(false), 10);
}

TEST_F(Campus, IncomeMilestonesFromTwoThousandOnceEach) {
  // Collects the first parameter of each "income" event in order, then clears the whole record so
  // that the next call starts fresh.
  auto incomeEvents = [&] {
    std::vector<std::string> out;
    for (const auto& e : analytics->Events())
      if (e.token == "income") out.push_back(e.parameters.empty() ? "" : e.parameters[0].second);
    analytics->Clear();
    return out;
  };
  struct Case {
    float total;
    std::vector<std::string> reported;
  };
  // A milestone is reported once the total reaches the thousand after it: 2000 and 2999 report
  // "1000", while 3000 adds "2000".
  const Case cases[] = {{999, {}}, {2000, {"1000"}}, {2999, {"1000"}}, {3000, {"1000", "2000"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total));
    // Also wipes the record of milestones already sent; without this, later cases would report
    // less.
    eng::StoredSettings::DeleteAll();
    // Stored at twice the wanted total, because the one minute run below halves it before the
    // totals are compared.
    eng::StoredSettings::SetFloat("MinGainShop10", 2 * c.total);
    Load({{"Shop10", {{"Lamp", 1}}}});
    analytics->Clear();
    world->RunRealSeconds(60.5, 0.1);
    EXPECT_EQ(incomeEvents(), c.reported);
  }
  // After a reload the keys hold: nothing is sent again.
  eng::StoredSettings::SetFloat("MinGainShop10", 6000);
  // The 6000 halves to 3000, which reported "1000" and "2000" in the last case. Silence here
  // therefore comes from the stored keys and not from too small a total.
  Reload({{"Shop10", {{"Lamp", 1}}}});
  analytics->Clear();
  world->RunRealSeconds(60.5, 0.1);
  EXPECT_TRUE(incomeEvents().empty());

  // In start order: the first building sees the second one not halved yet (2000 + 4000).
  eng::StoredSettings::DeleteAll();
  eng::StoredSettings::SetFloat("MinGainShop10", 4000);
  eng::StoredSettings::SetFloat("MinGainShop11", 4000);
  Load({{"Shop10", {{"Lamp", 1}}}, {"Shop11", {{"Lamp", 1}}}});
  analytics->Clear();
  world->RunRealSeconds(60.5, 0.1);
  // The total seen is 6000, so thousands up to 5000 are reported. Had both buildings been halved
  // first, 4000 would have stopped the list at "3000".
  EXPECT_EQ(incomeEvents(), (std::vector<std::string>{"1000", "2000", "3000", "4000", "5000"}));
}

TEST_F(Campus, BadSceneAndStoredIncomeAreLoggedAndLeftOut) {
  // Halving a NaN gives NaN again, so a bad stored value would stay for good unless it is replaced
  // on load.
  eng::StoredSettings::SetFloat("MinGainShop10", std::numeric_limits<float>::quiet_NaN());
  // Three kinds of bad data at once: a piece count that disagrees with the table, a building
  // without a table row, and an unusable stored income. Only the last leaves its building in play.
  GF::Map* map = Load({{"Broken", {{"Lamp", 1}}}, {"Nowhere", {}}, {"Shop10", {{"Lamp", 1}}}});
  EXPECT_TRUE(Logged("BrokenEquipment数据有误,与设备数量不一致****表数量:2*****场景数量:1"));
  EXPECT_TRUE(Logged("找不到Nowhere的数据"));
  EXPECT_TRUE(Logged("MinGainShop10"));
  EXPECT_FLOAT_EQ(B("Shop10")->lastMinGain, 10) << "the default income";
  EXPECT_TRUE(B("Broken")->Equipments.empty());
  EXPECT_EQ(map->Equipments.size(), 1u) << "only the set-up piece is walked";
  TakeTrace();
  world->RunRealSeconds(60.5, 0.1);
  int updates = 0;
  for (const std::string& s : TakeTrace()) updates += s == "MSG_UpdateMinGain";
  // One building times one minute. The two faulty ones must not run an income timer.
  EXPECT_EQ(updates, 1) << "only the sound building earns";
}

TEST_F(Campus, ReferencesResolveFromTheirObject) {
  GF::Map* map = Load();
  ASSERT_EQ(map->Buildings.size(), 4u);
  const char* order[] = {"M1baomingchu", "M1kemu2", "M1canting", "Plain"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(map->Buildings[i]->gameObject().Name(), order[i]);
  // 4 + 1 + 2 + 1 pieces from the default campus.
  EXPECT_EQ(map->Equipments.size(), 8u);
  ASSERT_TRUE(GF::GameManager::Instance->objMiniGame);
  EXPECT_EQ(GF::GameManager::Instance->objMiniGame->Name(), "MiniGame");
  EXPECT_EQ(GF::GameManager::Instance->DefaultExp, 57);

  eng::Json scene = SceneJson(campustest::DefaultCampus());
  // Child 1 is the GameManager node, so this index depends on the order in which SceneJson lists
  // the children.
  scene["children"][1]["components"][0]["objMiniGame3"] = "../Nope";
  // The scene is instantiated by hand because Load builds its own JSON. The old map goes first,
  // and root is reassigned so that it does not point at a destroyed object.
  eng::GameObject::DestroyImmediate(root);
  logs.clear();
  root = eng::Instantiate(eng::Template(std::make_shared<eng::Json>(scene), "campus_fixture.json"), nullptr, nullptr, true);
  // The message must lead straight to the fault: file, object path, field and the path that was
  // not found.
  EXPECT_TRUE(Logged("campus_fixture.json: object 'Map1/GameManager': field 'objMiniGame3': no object at '../Nope'"));
}

TEST(FocusMaterials, ChosenByPartName) {
  struct Case {
    const char* name;
    const char* normal;
    const char* fade;
  };
  // The name decides the pair. Glass and ordinary parts share "Fade", while the others have a fade
  // material of their own; "cheshen" shows the ordinary pair.
  const Case cases[] = {{"chuang_boli", "Glass", "Fade"},      {"motuo_body", "motuoche", "motuocheFade"},
                        {"lunzi-2", "M3lunzi", "M3lunziFade"}, {"lvdai", "M3lunzi", "M3lunziFade"},
                        {"zhanshipai-1-1", "zhanshipai", "zhanshipaiFade"}, {"cheshen", "Normal", "Fade"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(GF::FocusMaterialsFor(c.name).normal, c.normal) << c.name;
    EXPECT_STREQ(GF::FocusMaterialsFor(c.name).fade, c.fade) << c.name;
  }
  EXPECT_TRUE(GF::IsShadowName("car_shadow"));
  EXPECT_TRUE(GF::IsShadowName("yingzi"));
}

TEST_F(Campus, FocusHighlightsByLevelAndKeepsItsTweensBounded) {
  eng::StoredSettings::SetInt("Car0", 3);
  Load();
  // Looks only at the model now shown, and throws on a misspelled part so that the test stops
  // instead of comparing against nothing.
  auto mat = [](Equipment* e, const char* part) -> const eng::Material& {
    for (eng::Transform* c : e->ObjCur->transform().Children())
      if (c->gameObject().Name() == part) return c->gameObject().GetComponent<eng::Renderer>()->material();
    throw std::runtime_error("no part");
  };
  struct Case {
    const char* label;
    Equipment* piece;
    bool focus;
    bool shown;
    const char* body;
    const char* glass;
  };
  Equipment* preview = E("M1baomingchu", "Desk", 1);  // level 0
  Equipment* built = E("M1baomingchu", "Desk", 0);    // level 1
  Equipment* top = E("M1kemu2", "Car", 0);             // level 3 of 3
  // The rows run in order on the same pieces, so each unfocused row also proves that the materials
  // changed by the row before it are restored. A piece at its top level gets no highlight.
  const Case cases[] = {
      {"preview focused", preview, true, true, "Green", "Green"},
      {"preview unfocused", preview, false, false, "Normal", "Glass"},
      {"built focused", built, true, true, "Fade", "Fade"},
      {"built unfocused", built, false, true, "Normal", "Glass"},
      {"top focused", top, true, true, "Normal", "Glass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.piece->OnFocus(c.focus);
    EXPECT_EQ(c.piece->ObjCur->ActiveSelf(), c.shown);
    EXPECT_EQ(mat(c.piece, "body").Name(), c.body);
    EXPECT_EQ(mat(c.piece, "boli").Name(), c.glass);
    EXPECT_EQ(mat(c.piece, "shadow").Name(), "") << "shadows keep their material";
  }
  built->OnFocus(true);
  // The highlight starts half transparent.
  EXPECT_EQ(mat(built, "body").color(), (eng::Color{1, 1, 1, 0.5f}));
  world->RunFrames(1);
  // A baseline after one frame, not a fixed number, so that other running tweens do not matter.
  const size_t once = eng::Tweens::ActiveCount();
  for (int i = 0; i < 10; ++i) {
    // Each turn must stop the tweens it replaces. Leaking the two of each focus would leave 20
    // more after ten turns.
    built->OnFocus(false);
    built->OnFocus(true);
    world->RunFrames(1);
  }
  EXPECT_EQ(eng::Tweens::ActiveCount(), once);
  built->OnFocus(false);
  world->RunFrames(1);
  // One tween for the body and one for the glass; the shadow and the particle marker have none.
  EXPECT_EQ(eng::Tweens::ActiveCount(), once - 2) << "the two highlighted parts stop";
}

}  // namespace
