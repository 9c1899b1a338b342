// A test world with the start-up's framework objects built in code (no windows): the framework
// components with the seven procedures, and the app root. In-memory stored settings, a fake
// device and a recording analytics service; the shipped package unless a test points elsewhere.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/data_table_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/register_render.hpp"
#include "engine/ui/register_ui.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/local_rewarded_video.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/rewarded_video.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/startup/client.hpp"
#include "framework/startup/game_entry.hpp"
#include "framework/startup/game_entry_base.hpp"
#include "framework/startup/game_entry_config.hpp"
#include "framework/startup/game_entry_data_table.hpp"
#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/game_entry_resource.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_change_scene.hpp"
#include "framework/startup/procedure_component.hpp"
#include "framework/startup/procedure_game_main.hpp"
#include "framework/startup/procedure_init_resources.hpp"
#include "framework/startup/procedure_launch.hpp"
#include "framework/startup/procedure_preload.hpp"
#include "framework/startup/procedure_pro_change_scene.hpp"
#include "framework/startup/procedure_splash.hpp"
#include "services/app_pause.hpp"
#include "services/union.hpp"
#include "support/temp_folder.hpp"
#include "support/test_environment.hpp"
#include "engine/testing/recording_attribution.hpp"

namespace GF::test {

// Counts the notifications it listed.
class NotificationCounter : public ComponentEx {
 public:
  std::vector<std::string> names;
  // Every arrival is appended, repeats included, so Count() tells how often a notification came
  // and not just whether it did.
  std::vector<std::string> received;
  std::vector<std::string> ListNotificationInterests() override { return names; }
  void HandleNotification(const MVC::INotification& n) override { received.push_back(n.Name()); }
  size_t Count(const std::string& name) const { return static_cast<size_t>(std::count(received.begin(), received.end(), name)); }
};

// Base of the start-up tests. SetUp() installs the services and an empty world; the test then
// calls BuildLauncher() once per world and moves time on with RunUntil() or world_->Step().
// Observers registered by BuildLauncher() record entered procedures in steps_ and loaded scenes in
// loadedScenes_. A test may call TearDown() and SetUp() itself to start afresh, but the two lists
// keep their contents across that.
class StartupTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  void SetUp() override {
    eng::test::UseTestWritableDir();  // crash reports and the like start clean
    // Every SetUp() starts from an empty store, so no setting passes from one test or case to the
    // next.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    auto device = std::make_unique<eng::FakeDevice>();
    // The raw pointer is taken before the move, which leaves the unique_ptr null. The installed
    // service owns the object; the fixture only looks at it.
    device_ = device.get();
    eng::Device::Install(std::move(device));
    auto attribution = std::make_unique<eng::RecordingAttribution>();
    attribution_ = attribution.get();
    eng::Attribution::Install(std::move(attribution));
    eng::RewardedVideo::Install(std::make_unique<eng::LocalRewardedVideo>());
    UseContent(GAME_CONTENT_DIR);
    RegisterMapSceneStandIns();
    eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
    world_ = std::make_unique<eng::World>();
    // The path must already be set by UseContent() above. A test that changes it later has to
    // assign this member again as well.
    world_->contentDir = eng::Paths::ContentDir();
    eng::AttachPlatformServices(*world_);
  }
  void TearDown() override {
    // The world goes first, while its content path is still in force. The path is global, so it is
    // then put back for the next test, which may not use this fixture.
    world_.reset();
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
  }

  static void UseContent(const std::filesystem::path& dir) { eng::Paths::SetContentDir(dir); }

  // The map scenes name components of the layers above the framework (the campus) and of the
  // engine's world visuals; the start-up chain only loads them, so plain stand-ins do.
  struct MapSceneStandIn : eng::Component {};
  static void RegisterMapSceneStandIns() {
    // The registry is global and outlives each test. The engine's own types go in first, so the
    // check in the loop leaves any name they already cover alone.
    eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
    eng::RegisterUiComponents();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterPlatformComponents();
    eng::RegisterAnimComponents();
    for (const char* type : {"Map", "Building", "Equipment", "EftContral", "GameManager", "MapPoint", "CameraControl", "Fountain",
                             "S3YLJ", "S3WJJ", "S3ZTC", "S3ZZJ", "S3SC", "Yaluji_Yaluji", "Wajueji_Wajueji",
                             "Zhangtuche_ZhangtuChe", "Zhangzaiji_Zhuangzaiji", "Shicao_che", "S3_Gongjugui", "YalujiEvent",
                             "WajuejiEvent", "ZhangtucheEvent", "ZhangzaijiEvent", "ShicaoEvent"})
      if (!r.Has(type))
        r.Register(type, [](const eng::Json&) -> std::unique_ptr<eng::Component> { return std::make_unique<MapSceneStandIn>(); },
                   typeid(MapSceneStandIn));
  }

  // The framework object and the app root, as the launcher holds them.
  void BuildLauncher(bool editorResourceMode = false) {
    eng::GameObject* framework = eng::GameObject::Create("GameFramework");
    // The mode is set before the first frame, because it decides whether the splash leads to
    // ProcedureInitResources or straight to the preload.
    framework->AddComponent<BaseComponent>()->SetEditorResourceMode(editorResourceMode);
    framework->AddComponent<EventComponent>();
    framework->AddComponent<ConfigComponent>();
    framework->AddComponent<DataTableComponent>();
    framework->AddComponent<ResourceComponent>();
    framework->AddComponent<SceneComponent>();
    procedures_ = framework->AddComponent<ProcedureComponent>();
    procedures_->AddProcedure<ProcedureLaunch>();
    procedures_->AddProcedure<ProcedureSplash>();
    procedures_->AddProcedure<ProcedureInitResources>();
    procedures_->AddProcedure<ProcedurePreload>();
    procedures_->AddProcedure<ProcedureChangeScene>();
    procedures_->AddProcedure<ProcedureGameMain>();
    procedures_->AddProcedure<ProcedureProChangeScene>();
    // Makes ProcedureLaunch the first state, whatever the order of the additions above.
    procedures_->SetEntrance<ProcedureLaunch>();
    // Entering the entrance procedure counts as a change too, so the observer has to be in place
    // before the first frame for steps_ to begin with "ProcedureLaunch".
    procedures_->Fsm().SetChangeObserver(
        [this](const ProcedureBase*, const ProcedureBase& to) { steps_.push_back(to.Name()); });
    // Added after the framework components and before the subscription below, which reaches the
    // event component through GameEntry.
    framework->AddComponent<GameEntry>();
    listener_ = eng::GameObject::Create("Listener")->AddComponent<NotificationCounter>();
    listener_->names = {"InitOver", "MSG_PlayAds"};
    listener_->CreateMediator();  // interests are read at registration
    client_ = eng::GameObject::Create("Client")->AddComponent<Client>();
    // Keeps every load in order with its full asset path, including scenes unloaded again later,
    // such as "Temp". The callback holds this fixture, which outlives the world destroyed in
    // TearDown().
    GameEntry::Event()->Subscribe<LoadSceneSuccessEventArgs>(
        [this](const LoadSceneSuccessEventArgs& e) { loadedScenes_.push_back(e.sceneAssetName); });
  }

  // Usable only after BuildLauncher(); procedures_ is null before it, and after a manual
  // TearDown() it points into the destroyed world until the launcher is built again.
  ProcedureFsm& Fsm() { return procedures_->Fsm(); }
  template <class T>
  bool In() {
    return Fsm().CurrentIs<T>();
  }
  // Frames of 1/30 s until pred holds; false when maxFrames passed first.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    // The condition is tested before each step, so one that already holds uses no frame. The
    // default limit is 600 / 30 = 20 s of game time.
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      world_->Step(kFrame);
    }
    // One more test for the state left by the last step, which the loop has not looked at.
    return pred();
  }
  bool RunToGameMain() {
    // Returns at once when GameMain is already current, so after a switch request a frame must be
    // stepped first.
    return RunUntil([this] { return In<ProcedureGameMain>(); });
  }
  // The scenes present now, by short name such as "Map1", whereas loadedScenes_ is a history of
  // full asset paths.
  std::vector<std::string> LoadedScenes() const { return world_->Scenes().LoadedNames(); }

  std::unique_ptr<eng::World> world_;
  // These pointers own nothing: the installed services and the world's objects do. They are
  // renewed by SetUp() and BuildLauncher().
  eng::FakeDevice* device_ = nullptr;
  eng::RecordingAttribution* attribution_ = nullptr;
  ProcedureComponent* procedures_ = nullptr;
  NotificationCounter* listener_ = nullptr;
  Client* client_ = nullptr;
  std::vector<std::string> steps_;
  std::vector<std::string> loadedScenes_;
};

}  // namespace GF::test
