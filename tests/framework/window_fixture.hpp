// A launcher with the window root and the window manager, the test bundles of
// fixtures/AssetBundle/Android, and a fake window class that writes its life cycle to a log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/register_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register_ui.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/register_framework.hpp"
#include "framework/windows/ui_base.hpp"
#include "framework/windows/ui_manager.hpp"
#include "framework/windows/ui_root.hpp"

namespace fixture {

// Gives window tests a world with the launcher's window root and manager, and a window class that
// reports its own life cycle. The fixture's constructor registers the component types, installs
// empty settings and points the asset manager at the test bundles; a test then calls
// BuildLauncher() before it opens a window. TestWindow appends each step to this one list, which
// is shared by the whole process, so the order of steps across several windows can be compared.
// The constructor empties the list for each test.
inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Writes "<type>:<step>" for every step of its life cycle.
class TestWindow : public GF::UIBase {
 public:
  // The number of parameters is part of the entry: opening with two of them gives "Init2".
  void Init(const GF::MVC::Params& param) override { Note("Init" + std::to_string(param.size())); }
  void OnEnter() override {
    // The base class runs first in each override, so an entry means that its part of the step is
    // done.
    UIBase::OnEnter();
    Note("Enter");
  }
  void OnResume() override {
    UIBase::OnResume();
    Note("Resume");
  }
  void OnPause() override {
    UIBase::OnPause();
    Note("Pause");
  }
  void OnExit() override {
    UIBase::OnExit();
    Note("Exit");
  }
  GF::MVC::Params lastParam;

 protected:
  void Awake() override {
    UIBase::Awake();
    // Asked after the base Awake(), so the entry shows whether the window was registered by then.
    Note(IsRegistered() ? "Awake" : "Awake(unregistered)");
  }

 private:
  void Note(const std::string& step) { Events().push_back(std::string(GF::UITypeName(UIType)) + ":" + step); }
};

inline std::string FixtureBundles() { return std::string(GAME_TEST_DIR) + "/fixtures/AssetBundle/Android/"; }

class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    eng::RegisterPlatformComponents();
    eng::RegisterUiComponents();
    GF::RegisterDataComponents();
    GF::RegisterFrameworkComponents();
    // The test bundles' windows name this type, so it must be registered before one of them is
    // opened.
    eng::ComponentRegistry::Global().Register<TestWindow>("TestWindow");
    eng::AttachPlatformServices(world);
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::AssetManager::Instance().InitWithRoot(FixtureBundles());
    Events().clear();
  }

  // The launcher's window root: a canvas with "UICamera" and the three layer roots.
  GF::UIManager* BuildLauncher(bool withCamera = true) {
    eng::GameObject* rootGo = world.CreateObject("UIRoot");
    rootGo->AddComponent<eng::RectTransform>();
    rootGo->AddComponent<eng::Canvas>()->renderMode = eng::RenderMode::ScreenSpaceCamera;
    // Without the camera a test can see how the root copes when "UICamera" is missing.
    if (withCamera) world.CreateObject("UICamera", &rootGo->transform())->AddComponent<eng::Camera>();
    for (const char* layer : {"MainRoot", "MiddleRoot", "TipRoot"}) {
      auto& rect = *world.CreateObject(layer, &rootGo->transform())->AddComponent<eng::RectTransform>();
      // Anchors in opposite corners with no extra size make each layer fill the canvas at any
      // resolution.
      rect.SetAnchors({0, 0}, {1, 1});
      rect.SetSizeDelta({0, 0});
    }
    // UIRoot is added once the camera and the layers exist, and the manager after the root, so
    // each finds what it builds on.
    root = rootGo->AddComponent<GF::UIRoot>();
    ui = world.CreateObject("UIManager")->AddComponent<GF::UIManager>();
    return ui;
  }

  template <class T = TestWindow>
  T* Window(GF::EUITYPE type) const {
    // Needs BuildLauncher() first, since ui is null until then.
    return ui->GetUI<T>(type);
  }
  GF::UIBase* Focus() const { return ui->CurrentUI(); }

  eng::World world;
  GF::UIManager* ui = nullptr;
  GF::UIRoot* root = nullptr;
};

}  // namespace fixture
