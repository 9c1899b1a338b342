// The HUD's event buttons, the god of wealth's banner and tip, and the pick-ups, on the test
// campus with the offer and reward windows of the HUD.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/hub/msg.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/god_man_item.hpp"
#include "simulation/events/god_man_spine.hpp"
#include "simulation/events/normal_event_item.hpp"
#include "simulation/events/pick_obj.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/hud_flags.hpp"
#include "simulation/state_fixture.hpp"
#include "windows/recorded_window.hpp"
#include "windows/register_windows.hpp"
#include "windows/ui_get_money.hpp"
#include "windows/ui_main.hpp"
#include "engine/core/error_policy.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/input_system.hpp"
#include "framework/media/asset_manager.hpp"
#include "simulation/camera/camera_control.hpp"
#include "support/temp_folder.hpp"

namespace GF {
namespace {

// Drives the HUD's event buttons, pick-ups and the visiting god of wealth through simulated real
// time, and checks what comes out, what is paid and what is stored. A test first writes stored
// settings and event rows, then calls LoadState, then makes the HUD objects, because these take up
// the stored flags when they start. Offers open as windows, which the test answers by hand.
// GodManTest adds the visitor and its banner on top of the same base. Stored settings, DataManager
// and HudFlags are shared by the whole process, so loops over cases set them afresh.
class CampusEvents : public statetest::StateTest {
 protected:
  // Event 4 gets its row here, with an interval of 60 seconds, a sure chance and three a day; the
  // rows for the other events come with the base fixture.
  void SetUp() override {
    StateTest::SetUp();
    RegisterWindowsComponents();
    eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
    NormalEventData four;
    four.EventId = "4";
    four.EventIntervalTime = 60;
    four.Probability = 1;
    four.DailyLimit = 3;
    DataManager::Instance().normalEventDatas.push_back(four);
  }
  // One HUD button in its own parent, as the layout has them; it starts on the next frame.
  NormalEventItem* Button(const std::string& id) {
    eng::GameObject* parent = world->CreateObject("Event" + id);
    parent->AddComponent<eng::RectTransform>();
    eng::GameObject* btn = world->CreateObject("btnEvent", &parent->transform());
    btn->AddComponent<eng::RectTransform>();
    NormalEventItem* item = btn->AddComponent<NormalEventItem>();
    item->data.EventId = id;
    return item;
  }
  // Both parts are needed: the item's own flag says it has slid out, and a hidden button has its
  // parent switched off.
  static bool Out(NormalEventItem* item) {
    return item->isShow && item->transform().Parent()->gameObject().ActiveSelf();
  }
  // Returns the row itself, so a test can change its chance or limit in place. The reference must
  // not be kept across an added row, which may move the vector's contents. An unknown id throws
  // and so fails the test.
  NormalEventData& Row(const std::string& id) {
    for (NormalEventData& e : DataManager::Instance().normalEventDatas)
      if (e.EventId == id) return e;
    throw std::runtime_error("no row " + id);
  }
  // Null while no offer is open, which the tests use to tell that nothing was offered.
  UIGetMoney* Offer() { return ui->GetUI<UIGetMoney>(EUITYPE::UIGetMoney); }
  // The cast is unchecked and relies on the fixture having installed the fake device.
  eng::FakeDevice& Device() { return static_cast<eng::FakeDevice&>(eng::Device::Current()); }
};

// When a button comes out, by its gate, its chance, its day's limit and the stored state.
TEST_F(CampusEvents, AButtonComesOutByItsGateChanceAndLimit) {
  // The times sit just on either side of the 60 second interval: 59.9 is before the first try,
  // 60.1 just after it, and 60.1 * 3 leaves room for three tries. Being out and still trying are
  // checked apart, because a button that is not out may be waiting for its next try or have
  // stopped for good.
  struct Case {
    const char* name;
    const char* id;
    float probability;
    std::function<void()> arrange;
    double seconds;  // real seconds after the HUD is made
    bool out;
    bool stillTrying;
  } cases[] = {
      {"no speed-up guide: never out, still trying", "1", 1, [] {}, 60.1 * 5, false, true},
      {"show-all config opens the gate", "1", 1, [] { DataManager::Instance().config.ShowAllAdsPosition = true; },
       60.1, true, false},
      {"chance 1: out at the first try", "1", 1,
       [] { eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1); }, 60.1, true, false},
      {"not before its interval", "1", 1, [] { eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1); }, 59.9,
       false, true},
      {"chance 0: tries again", "1", 0, [] { eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1); }, 60.1 * 3,
       false, true},
      {"temporary students at two cars: fails", "4", 1,
       [] {
         eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
         eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::TemporaryCount), 2);
       },
       60.1 * 3, false, true},
      {"temporary students at one car: out", "4", 1,
       [] {
         eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
         eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::TemporaryCount), 1);
       },
       60.1, true, false},
      {"day's limit met: stops for the HUD's life", "1", 1,
       [] {
         eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
         eng::StoredSettings::SetInt(StoredKeys::DayKey(StoredKeys::NormalEvent, "1"), 5);
       },
       60.1, false, false},
      {"out when the map was left: back after 0.05 s, no roll", "1", 0,
       [] {
         eng::StoredSettings::SetInt(StoredKeys::MapIndexFirstKey(0, StoredKeys::NormalEventShow, "1"), 1);
       },
       0.1, true, false},
      {"a stored show flag that is not 0 or 1 reads as 0", "1", 1,
       [] {
         eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
         eng::StoredSettings::SetString(StoredKeys::MapIndexFirstKey(0, StoredKeys::NormalEventShow, "1"), "yes");
       },
       0.1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the wipe removes what the last case stored, including the guide flag,
    // which is put back. The config switch is no stored setting and is reset by hand. Only then
    // does the case arrange its own state, and the load comes after it.
    eng::StoredSettings::DeleteAll();
    eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
    DataManager::Instance().config.ShowAllAdsPosition = false;
    Row(c.id).Probability = c.probability;
    c.arrange();
    LoadState();
    NormalEventItem* item = Button(c.id);
    world->RunRealSeconds(c.seconds);
    EXPECT_EQ(Out(item), c.out);
    EXPECT_EQ(item->TryPending(), c.stillTrying);
    // The parent is destroyed at once, so the next case has no old button in its world. What the
    // button stores on its way out is wiped by the next case.
    eng::GameObject::DestroyImmediate(&item->transform().Parent()->gameObject());
  }
  // The key is built from map index 0, the name NormalEventShow and event id 1.
  EXPECT_TRUE(Logged("'0NormalEventShow1'")) << "the bad stored flag is named";
}

TEST_F(CampusEvents, AnAnsweredOfferSlidesTheButtonBackAndItsDayCountHoldsAcrossMidnight) {
  eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
  Row("1").Probability = 1;
  Row("1").DailyLimit = 1;
  // Ten minutes before midnight, so the offer is still answered on 1 March and its count goes
  // under that day.
  Device().SetLocalTime(2026, 3, 1, 23, 50);
  LoadState();
  NormalEventItem* item = Button("1");
  // The button starts on the next frame, so one frame runs before its resting place is read; later
  // positions are measured from here.
  const float restX = [&] {
    world->RunFrames(1);
    return item->transform().LocalPosition().x;
  }();
  // The interval of 60 seconds plus half a second for the slide to finish.
  world->RunRealSeconds(60.5);
  ASSERT_TRUE(Out(item));
  EXPECT_NEAR(item->transform().LocalPosition().x, restX - NormalEventItem::kSlide, 1e-3);
  item->Click();
  world->RunFrames(1);
  ASSERT_NE(Offer(), nullptr);
  EXPECT_EQ(Offer()->data.EventId, "1");
  Offer()->Answer(true);
  world->RunRealSeconds(0.5);
  EXPECT_FALSE(Out(item));
  EXPECT_NEAR(item->transform().LocalPosition().x, restX, 1e-3);
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::DayKeyOn("2026/03/01", StoredKeys::NormalEvent, "1")), 1);
  // The next try meets the limit and stops; a new day does not bring the button back.
  world->RunRealSeconds(60.5);
  EXPECT_TRUE(item->Stopped());
  // The new day has no count of its own yet, so the limit would no longer hold the button back. It
  // stays in because it has stopped, and 200 seconds is more than three intervals in which it
  // could have tried.
  Device().SetLocalTime(2026, 3, 2, 0, 10);
  world->RunRealSeconds(200);
  EXPECT_FALSE(Out(item));
  EXPECT_FALSE(item->TryPending());
}

TEST_F(CampusEvents, AButtonWithoutARowIsHiddenAndNamedAndTheOthersWork) {
  eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
  Row("1").Probability = 1;
  LoadState();
  // No row has the id 9. The faulty button must hide itself through its parent and be named by its
  // path, without keeping the one made after it from working.
  NormalEventItem* bad = Button("9");
  NormalEventItem* good = Button("1");
  world->RunRealSeconds(60.5);
  EXPECT_TRUE(Logged("no event '9' for the HUD button 'Event9/btnEvent'"));
  EXPECT_FALSE(bad->transform().Parent()->gameObject().ActiveSelf());
  EXPECT_TRUE(Out(good));
}

TEST_F(CampusEvents, LeavingWithAButtonOutStoresItAndHiddenButtonsStoreNothingOut) {
  eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
  Row("1").Probability = 1;
  Row("2").Probability = 0;
  LoadState();
  NormalEventItem* one = Button("1");
  NormalEventItem* two = Button("2");
  world->RunRealSeconds(60.5);
  eng::GameObject::DestroyImmediate(&one->transform().Parent()->gameObject());
  eng::GameObject::DestroyImmediate(&two->transform().Parent()->gameObject());
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::MapIndexFirstKey(0, StoredKeys::NormalEventShow, "1")), 1);
  // The default of 7 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::MapIndexFirstKey(0, StoredKeys::NormalEventShow, "2"), 7), 0);
}

// A pick-up goes once, expired or pressed: its timer gets its place back and its spot is freed.
TEST_F(CampusEvents, APickUpThatExpiresOrIsPressedGivesItsPlaceAndSpotBackOnce) {
  // Both ways of ending run through the same checks at the bottom, so a pressed pick-up must give
  // back exactly what an expired one does.
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed" : "expired");
    eng::StoredSettings::SetInt(StoredKeys::SpeedUpGuide, 1);
    DataManager::Instance().adsParameters[1].Parameter3 = 1;  // every try places one
    DataManager::Instance().adsParameters[1].Parameter4 = 60;
    GameManager* gm = LoadState();
    world->RunRealSeconds(45.1);
    ASSERT_EQ(PickUps(), 1);
    // Read after the pick-up was placed, so the value already lacks the one place that has to come
    // back.
    const float limit = gm->PickEventLimit;
    gm->BuildPickEvent();  // no second pick-up during the test
    eng::StoredSettings::DeleteKey(StoredKeys::SpeedUpGuide);
    PickObj* pick = nullptr;
    // The pick-up hangs under its spot, so the spot with a child is the one in use.
    for (auto& [spot, taken] : MapPoint::Instance->_DicPick)
      if (spot->transform().ChildCount()) pick = spot->transform().GetChild(0)->gameObject().GetComponentInChildren<PickObj>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->PickUpObject()->transform().LocalPosition(), (eng::Vec3{0, 0, 0}));
    if (pressed) {
      pick->OnMouseDown();
      // The second press comes before any frame has run. It must neither open a second window nor
      // give the place back twice.
      pick->OnMouseDown();
      world->RunFrames(1);
      auto* w = ui->GetUI<UIPickUp>(EUITYPE::UIPickUp);
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->opened.size(), 1u);
      EXPECT_EQ(std::any_cast<PickEventData>(w->opened[0][0]).ObjId, "PickMoney");
      ui->CloseUI(EUITYPE::UIPickUp);
    } else {
      // About 59.77 seconds, just under the lifetime of 60 set above; the 0.3 seconds after it
      // cross the line.
      world->RunRealSeconds(59.8 - 1.0 / 30);
      EXPECT_EQ(PickUps(), 1) << "still there just before its lifetime";
      world->RunRealSeconds(0.3);
    }
    world->RunFrames(1);
    EXPECT_EQ(PickUps(), 0);
    EXPECT_FLOAT_EQ(gm->PickEventLimit, limit + 1);
    int free = 0;
    for (const auto& [s, taken] : MapPoint::Instance->_DicPick) free += !taken;
    // Every one of the five spots is free again, the used one included.
    EXPECT_EQ(free, 5);
  }
}

// Adds helpers that bring a visitor or a banner into the campus. Neither helper makes the other,
// so a test chooses which of them exists first.
class GodManTest : public CampusEvents {
 protected:
  // The delay is set before the first frame, so the visitor starts with the value the test wants.
  // The state is loaded here, so rows and stored settings have to be prepared before the call.
  GodMan* Visitor(int delay = 3) {
    GameManager* gm = LoadState();
    gm->BuildGodMan();
    GodMan* god = GodMan::Current();
    god->delay = delay;
    world->RunFrames(1);
    return god;
  }
  // The banner gets a parent of its own; destroying that parent takes both away, as when the HUD
  // goes.
  GodManSpine* Banner() {
    eng::GameObject* parent = world->CreateObject("GodManRoot");
    parent->AddComponent<eng::RectTransform>();
    eng::GameObject* go = world->CreateObject("GodManSpine", &parent->transform());
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<GodManSpine>();
  }
};

TEST_F(GodManTest, ADelayOfZeroPaysTheWholeRewardOnceAndLeaves) {
  Row("3").RewardNumber = 2;
  GodMan* god = Visitor(0);
  // With no delay there are no part payments to wait for, so the whole sum has to come with the
  // answer.
  EXPECT_EQ(god->times(), 0);
  const float before = GameManager::Instance->Money();
  god->OnClick();
  world->RunFrames(1);
  ASSERT_NE(Offer(), nullptr);
  Offer()->Answer(true);
  world->RunRealSeconds(2);
  EXPECT_FLOAT_EQ(GameManager::Instance->Money() - before, god->money());
  // Without this check the comparison above would also pass if nothing had been paid.
  EXPECT_GT(god->money(), 0);
  EXPECT_EQ(god->state(), GodMan::State::Back);
  EXPECT_FALSE(HudFlags::HasGodMan);
}

TEST_F(GodManTest, TheBannerSlidesOnceEachWayAndTapsWithNoVisitorDoNothing) {
  LoadState();
  GodManSpine* spine = Banner();
  world->RunFrames(1);
  // The resting place is read while no visitor is there, before the banner has slid out.
  const float rest = spine->transform().LocalPosition().x;
  spine->OnClick();  // no visitor: logged, nothing sent
  EXPECT_TRUE(Logged("banner tapped with no visitor"));
  GameManager::Instance->BuildGodMan();
  world->RunRealSeconds(0.5);
  EXPECT_TRUE(spine->isShow);
  EXPECT_NEAR(spine->transform().LocalPosition().x, rest + GodManSpine::kSlide, 1e-3);
  GodMan::Current()->OnClick();
  GodMan::Current()->OnClick();  // tapped twice: one offer, one slide back
  // Two taps and a close ask for the slide back three times. The banner must end at its resting
  // place; a slide run twice would leave it one kSlide beyond.
  spine->Close();
  world->RunRealSeconds(0.5);
  EXPECT_FALSE(spine->isShow);
  EXPECT_NEAR(spine->transform().LocalPosition().x, rest, 1e-3);
}

TEST_F(GodManTest, TheBannerBringsAWaitingVisitorBackAndABadStoredFlagReadsAsNone) {
  struct Case {
    const char* name;
    std::function<void()> store;
    bool visitor;
  } cases[] = {
      {"banner was out", [] { eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::GodManInit, 0), 1); }, true},
      {"banner was in", [] { eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::GodManInit, 0), 0); }, false},
      {"not 0 or 1", [] { eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::GodManInit, 0), 4); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.store();
    // The flag is stored before the load and the banner is made after it, so the banner finds the
    // flag when it starts and calls the visitor back if it was out.
    LoadState();
    GodManSpine* spine = Banner();
    world->RunFrames(2);
    EXPECT_EQ(GodMan::Current() != nullptr, c.visitor);
    eng::GameObject::DestroyImmediate(&spine->transform().Parent()->gameObject());
    // Destroying the banner writes the flag from what was really there, so the unreadable 4 ends
    // up stored as 0.
    EXPECT_EQ(eng::StoredSettings::GetInt(StoredKeys::MapIndexKey(StoredKeys::GodManInit, 0)), c.visitor ? 1 : 0)
        << "written again when the HUD goes";
  }
  EXPECT_TRUE(Logged("'GodManInit0'"));
}

TEST_F(GodManTest, TheTipMovesTheCameraAndOpensTheOfferHalfASecondLaterUnlessTheVisitorWent) {
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "visitor gone" : "visitor waits");
    GodMan* god = Visitor();
    eng::GameObject* tipGo = world->CreateObject("GodManItem");
    tipGo->AddComponent<eng::RectTransform>();
    GodManItem* tip = tipGo->AddComponent<GodManItem>();
    world->RunFrames(1);
    tip->OnClick();
    // The visitor goes after the tap but before the half second is over, so the delayed opening
    // has to look again whether it is still there.
    if (gone) eng::GameObject::Destroy(&god->gameObject());
    world->RunRealSeconds(0.45);
    // At 0.45 seconds the offer may not be open yet; at 0.55 it must be, provided the visitor
    // stayed.
    EXPECT_EQ(Offer(), nullptr);
    world->RunRealSeconds(0.1);
    EXPECT_EQ(Offer() != nullptr, !gone);
    if (Offer()) Offer()->Answer(false);
    world->RunFrames(1);
    eng::GameObject::DestroyImmediate(tipGo);
    // A refused offer can leave the visitor standing, so it is removed before the second round
    // makes its own.
    if (GodMan* g = GodMan::Current()) eng::GameObject::DestroyImmediate(&g->gameObject());
  }
}

TEST_F(GodManTest, AMissingTemplateIsNamedNothingIsMadeAndTheTimerGoesOn) {
  Row("3").Probability = 1;
  GameManager* gm = LoadState();
  ASSERT_TRUE(gm->GodManEventArmed());
  eng::test::TempFolder empty;
  // The root is changed only after the load, so the school itself opens normally and just the
  // visitor's template cannot be found.
  AssetManager::Instance().InitWithRoot(empty.path().string() + "/");
  world->RunRealSeconds(301);
  EXPECT_TRUE(Logged("asset 'godman' of bundle 'character' not found"));
  EXPECT_EQ(GodMan::Current(), nullptr);
  // The event was armed before the failed try and must still be armed after it, or one missing
  // template would end the visits for the rest of the game.
  EXPECT_TRUE(gm->GodManEventArmed());
}

// One field has the wrong type and the other is a fraction where a whole number is wanted. Both
// are valid JSON, so parsing succeeds and the error comes only when the object is built. It must
// name the file and the path down to the child, godman/fig.
TEST_F(GodManTest, MalformedTimingFieldsFailTheLoadNamingTheFileAndObject) {
  for (const char* field : {R"("duration": "long")", R"("delay": 1.5)"}) {
    SCOPED_TRACE(field);
    const std::string text = std::string(R"({"name": "godman", "children": [{"name": "fig", "components": [{"type": "GodMan", )") +
                             field + "}]}]}";
    eng::TemplateError error;
    std::optional<eng::Template> t = eng::Template::Parse(text, "bad_godman.json", &error);
    ASSERT_TRUE(t) << error.What();
    EXPECT_EQ(eng::Instantiate(*t, nullptr, &error), nullptr);
    EXPECT_NE(error.What().find("bad_godman.json"), std::string::npos) << error.What();
    EXPECT_NE(error.What().find("godman/fig"), std::string::npos) << error.What();
  }
}

// A touch brings the camera back from the visitor or the rich visitor's car it follows.
TEST_F(GodManTest, ATouchOfTheHudResetsTheCameraFollowingTheVisitorOrTheCar) {
  GodMan* god = Visitor();
  eng::GameObject* car = world->CreateObject("car");
  eng::GameObject* other = world->CreateObject("other");
  {
    // The strict policy would turn the rig's missing parts into a test failure. The inner block
    // ends the exception right after the rig is made, so the rest of the test is strict again.
    eng::NonStrictScope lenient;  // a rig without its camera parts is logged, not faulted
    world->CreateObject("CameraRig")->AddComponent<CameraControl>();
  }
  world->CreateObject("UIMain")->AddComponent<UIMain>();
  auto* heard = world->CreateObject("listener")->AddComponent<campustest::Recorder>();
  // The listener records this one message, so its trace shows just the camera resets a touch
  // causes.
  heard->names = {MSG::ResetCamera};
  heard->CreateMediator();
  struct Case {
    const char* name;
    bool godFlag, carFlag;
    eng::GameObject* followed;
    std::vector<std::string> sent;
  } cases[] = {
      {"throwing and followed", true, false, &god->gameObject(), {"MSG_ResetCamera 36"}},
      {"followed but not throwing", false, false, &god->gameObject(), {}},
      {"throwing, another followed", true, false, other, {}},
      {"car under way and followed", false, true, car, {"MSG_ResetCamera 30"}},
      {"car under way, another followed", false, true, other, {}},
  };
  eng::InputSystem& input = world->Service<eng::InputSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudFlags::HasGodMan = c.godFlag;
    HudFlags::HasTemporaryCar = c.carFlag;
    HudFlags::TemporaryCar = car;
    CameraControl::Instance->followObj = c.followed;
    // Emptied for each case, so the trace holds what this one touch sent. Press and release get a
    // frame each, and a reset sent on both would show up twice.
    heard->trace.clear();
    input.PointerDown({10, 10});
    world->RunFrames(1);
    input.PointerUp({10, 10});
    world->RunFrames(1);
    EXPECT_EQ(heard->trace, c.sent);
  }
}

// The HUD as shipped, opened by the game manager: the banner, the tip and the buttons of events
// 1, 2 and 4.
TEST_F(GodManTest, TheShippedHudHoldsTheBannerTheTipAndThreeEventButtons) {
  // The real content replaces the test assets before the load, since the HUD is built from it
  // while the school opens.
  AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
  LoadState();  // the school opens and the game manager opens the HUD
  world->RunFrames(2);
  EXPECT_NE(GodManSpine::Instance, nullptr);
  EXPECT_NE(GodManItem::Instance, nullptr);
  std::vector<std::string> ids;
  for (const auto& go : world->Objects())
    if (auto* item = go->GetComponent<NormalEventItem>()) ids.push_back(item->data.EventId);
  // The order counts too: the buttons are collected in the order the world holds its objects.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "4"}));
  // The tip drifts from its start: a leg of 5 s rises 150 to 300.
  const eng::Vec3 start = GodManItem::Instance->transOrigin()->Position();
  // Slightly longer than one leg, so the whole rise is done; the small margins in the checks allow
  // for rounding.
  world->RunRealSeconds(5.05);
  const float rise = GodManItem::Instance->transOrigin()->Position().y - start.y;
  EXPECT_GE(rise, 150 - 1e-3);
  EXPECT_LE(rise, 300 + 1e-3);
}

}  // namespace
}  // namespace GF
