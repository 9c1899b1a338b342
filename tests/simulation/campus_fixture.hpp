// A small campus built in code from the test tables under fixtures/: a map root with its
// buildings group, a game manager and a mini-game root; pieces carry one model per level with
// a plain part, a glass part, a shadow and a particle marker. In-memory settings, a recording
// analytics service, the test bundles for characters, effects and markers.
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/register_render.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/testing/recording_attribution.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/media/asset_manager.hpp"
#include "services/thinking_sdk.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/register_simulation.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"
#include "support/test_environment.hpp"

namespace campustest {

// The campus fixtures, also for the test programs of the layers above.
inline std::filesystem::path Fixtures() {
  // Goes up one level from the test directory and down again, so any test directory beside
  // "simulation" reaches the same tables. This relies on GAME_TEST_DIR having no trailing slash.
  return std::filesystem::path(GAME_TEST_DIR).parent_path() / "simulation" / "fixtures";
}

// Every notification of the listed names, with its body as text, in order.
class Recorder : public GF::ComponentEx {
 public:
  // Must be filled before CreateMediator, which reads the interests once; names added later are
  // not heard.
  std::vector<std::string> names;
  std::vector<std::string> trace;
  std::vector<std::string> ListNotificationInterests() override { return names; }
  // Writes one line per message, with an int or string body after a space: MSG_AddExp with body 20
  // becomes "MSG_AddExp 20". A body of another type leaves the bare name.
  void HandleNotification(const GF::MVC::INotification& n) override {
    std::string line = n.Name();
    if (const int* i = n.BodyIf<int>()) line += " " + std::to_string(*i);
    if (const std::string* s = n.BodyIf<std::string>()) line += " " + *s;
    trace.push_back(line);
  }
};

// One piece of equipment. Its number of models is the number of levels it can show, numbered from
// 1.
struct PieceSpec {
  std::string name;
  int models;
  bool eftContral = false;
};
// A building and its pieces in scene order. A name may occur more than once, as with two desks; E
// then tells them apart by index.
struct BuildingSpec {
  std::string name;
  std::vector<PieceSpec> pieces;
};

// Models are named "<piece>-L<level>"; each has the parts body, boli (glass), shadow, fx.
inline eng::Json ModelNode(const std::string& piece, int level) {
  // Builds one child of a model. Only a ModelRenderer gets a shape, so the particle marker stays
  // without geometry.
  auto part = [](const std::string& name, const std::string& type) {
    eng::Json c = {{"type", type}};
    if (type == "ModelRenderer") c["shape"] = "Box";
    return eng::Json{{"name", name}, {"layer", 12}, {"components", eng::Json::array({c})}};
  };
  return {{"name", piece + "-L" + std::to_string(level)},
          {"layer", 12},
          {"children",
           eng::Json::array({part("body", "ModelRenderer"), part("boli", "ModelRenderer"),
                             part("shadow", "ModelRenderer"), part("fx", "ParticleSystemMarker")})}};
}

// A piece holds the models of all its levels at once. Choosing the one to show and dropping the
// others is left to the Equipment component.
inline eng::Json PieceNode(const PieceSpec& p) {
  eng::Json comps = eng::Json::array({{{"type", "Equipment"}}});
  if (p.eftContral) comps.push_back({{"type", "EftContral"}});
  eng::Json children = eng::Json::array();
  for (int l = 1; l <= p.models; ++l) children.push_back(ModelNode(p.name, l));
  return {{"name", p.name}, {"components", comps}, {"children", children}};
}

// The order of the two children matters: tests take child 0 as the unbuilt look and child 1 as the
// built one, which holds the pieces.
inline eng::Json BuildingNode(const BuildingSpec& b) {
  eng::Json pieces = eng::Json::array();
  for (const PieceSpec& p : b.pieces) pieces.push_back(PieceNode(p));
  return {{"name", b.name},
          {"layer", 8},
          {"components", eng::Json::array({{{"type", "Building"}}})},
          {"children", eng::Json::array({{{"name", "unbuilt"}}, {{"name", "built"}, {"children", pieces}}})}};
}

// The number of pieces in each building has to agree with the Building table, or the building is
// logged and left without equipment. Tests also rely on the order and on the total of eight.
inline std::vector<BuildingSpec> DefaultCampus() {
  return {{"M1baomingchu", {{"Desk", 5}, {"Desk", 5}, {"Chair", 3}, {"Chair", 3}}},
          {"M1kemu2", {{"Car", 3}}},
          {"M1canting", {{"Stove", 2, true}, {"Table", 2}}},
          {"Plain", {{"Lamp", 1}}}};
}

// Gives each test its own world, settings and recorder, with the tables loaded afresh. It also
// offers short helpers to build the map and look things up. Services are installed before the
// world exists, and the map is left to the test, which may want to store values first.
class CampusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::UseTestWritableDir();
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    eng::Device::Install(std::make_unique<eng::FakeDevice>());
    auto attribution = std::make_unique<eng::RecordingAttribution>();
    // The raw pointer is taken before ownership moves into Attribution; afterwards the unique_ptr
    // is empty.
    analytics = attribution.get();
    eng::Attribution::Install(std::move(attribution));
    // A fixed seed makes random choices repeat from run to run.
    eng::Random::SetSeed(7);
    world = std::make_unique<eng::World>();
    GF::DataTableManager& tables = GF::DataTableManager::Instance();
    // The root has to be set before the loop, since the tables are loaded by bare name.
    tables.SetContentRoot(Fixtures());
    for (const char* t : {"Building", "Equipment", "Staff", "StaffBuff"}) {
      GF::TableLoadResult r = tables.LoadFromFile(t);
      // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
      // half-loaded tables.
      ASSERT_TRUE(r.ok) << r.error;
    }
    GF::AssetManager::Instance().InitWithRoot((Fixtures() / "AssetBundle/Android/").string());
    // Materials come from the game's own content, unlike the other bundles, which come from the
    // fixtures.
    eng::MaterialLibrary::Instance().UseBundleRoot(std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle/Android");
    GF::DataManager& dm = GF::DataManager::Instance();
    dm.dicName.FirstName = {"王", "李"};
    dm.dicName.MaleName = {"伟", "强", "军"};
    dm.dicName.FamaleName = {"芳", "丽", "静"};
    // Component types must be registered before a scene is instantiated, because the JSON refers
    // to them by name.
    eng::RegisterRenderComponents();
    eng::RegisterAnimComponents();
    GF::RegisterSimulationComponents();
    eng::ComponentRegistry::Global().Register<GF::ThinkingSDK>("ThinkingSDK");
    // Keeps warnings and errors only, so a test can look for complaints without wading through
    // ordinary output. The sink captures this object, hence the restore in TearDown.
    previousSink = eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      if (level >= eng::LogLevel::Warning) logs.emplace_back(text);
    });
    // Created before any map, so it also hears what the map sends while it is being set up.
    recorderObject = world->CreateObject("recorder");
    recorder = recorderObject->AddComponent<Recorder>();
    recorder->names = {"MSG_AddExp",        "MSG_EnableExam",    "MSG_UpdateTaskMsg", "MSG_BuildEquipment",
                       "MSG_UpdateMinGain", "MSG_ChangeData",    "MSG_ReCheckMoney"};
    recorder->CreateMediator();  // the interests above are read at registration
  }
  void TearDown() override {
    // Put back first, because the installed sink writes into this fixture, which is destroyed
    // after the test.
    eng::Log::SetSink(previousSink);
    world.reset();
    // The tables go after the world, so objects being destroyed with it can still read their rows.
    GF::DataTableManager::Instance().DestroyAllDataTables();
  }

  // Lists the buildings group first and the GameManager second; a test edits the latter by its
  // index. The mini-game paths start at the GameManager object, so "../" reaches its siblings.
  // Both mini-game roots start inactive.
  eng::Json SceneJson(const std::vector<BuildingSpec>& buildings, int defaultExp = 57) {
    eng::Json group = eng::Json::array();
    for (const BuildingSpec& b : buildings) group.push_back(BuildingNode(b));
    return {{"name", "Map1"},
            {"components", eng::Json::array({{{"type", "Map"}}})},
            {"children",
             eng::Json::array({{{"name", "Buildings"}, {"children", group}},
                               {{"name", "GameManager"},
                                {"components", eng::Json::array({{{"type", "GameManager"},
                                                                  {"DefaultExp", defaultExp},
                                                                  {"objMiniGame", "../MiniGame"},
                                                                  {"objMiniGame3", "../MiniGame3"}}})}},
                               {{"name", "MiniGame"}, {"active", false}},
                               {{"name", "MiniGame3"}, {"active", false}},
                               {{"name", "Analytics"},
                                {"components", eng::Json::array({{{"type", "ThinkingSDK"}}})}}})}};
  }

  // Builds the map (its creation sets the campus up) and runs one frame.
  GF::Map* Load(const std::vector<BuildingSpec>& buildings = DefaultCampus()) {
    // The previous map is destroyed first, because B and E go through the single Map::Instance and
    // must reach the new one.
    if (root) eng::GameObject::DestroyImmediate(root);
    eng::Template t(std::make_shared<eng::Json>(SceneJson(buildings)), "campus_fixture.json");
    eng::TemplateError error;
    root = eng::Instantiate(t, nullptr, &error, true);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_NE(root, nullptr) << error.What();
    world->RunFrames(1);
    return GF::Map::Instance;
  }
  // Tears the map down and builds it again from the stored settings.
  GF::Map* Reload(const std::vector<BuildingSpec>& buildings = DefaultCampus()) {
    // Gives the old map one more frame before Load takes it down.
    world->RunFrames(1);
    return Load(buildings);
  }

  GF::Building* B(const std::string& name) { return GF::Map::Instance->GetBuilding(name); }
  // The building must exist, as its pointer is used unchecked. The index counts among the pieces
  // of that name: ("Desk", 1) is the second desk.
  GF::Equipment* E(const std::string& building, const std::string& piece, int index) {
    return B(building)->GetEquipment(piece, index);
  }
  // Matches any part of a line, so a test can look for just a key or a name.
  bool Logged(const std::string& part) const {
    for (const std::string& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Stores a staff record for a piece, as the staff market does on a hire.
  void StoreStaff(const std::string& guid, const std::string& objName, std::vector<GF::Buff> buffs = {},
                  const std::string& name = "王伟") {
    GF::StaffData d;
    d.ObjName = objName;
    d.Buffs = std::move(buffs);
    d.Name = name;
    d.EID = guid;
    // The key is the piece's id with "CurStaff" appended: "Car0" gives "Car0CurStaff".
    GF::StoredJson::Write(guid + "CurStaff", d);
  }
  // The body keeps the exact type it is passed with: a string literal is held as const char* and
  // not as std::string, so pass a std::string where the receiver expects one.
  void Send(const std::string& name, std::any body) { GF::MVC::Facade::getInstance().SendNotification(name, std::move(body)); }

  std::unique_ptr<eng::World> world;
  // Points into the world and does not own the map. A test that swaps the scene itself must update
  // it, since the next Load destroys what it points to.
  eng::GameObject* root = nullptr;
  eng::GameObject* recorderObject = nullptr;
  Recorder* recorder = nullptr;
  // Owned by the installed Attribution service; tests use it to read and clear the recorded
  // events.
  eng::RecordingAttribution* analytics = nullptr;
  // Grows until a test clears it, so clear it before checking that something was not logged.
  std::vector<std::string> logs;
  eng::Log::Sink previousSink;
};

}  // namespace campustest
