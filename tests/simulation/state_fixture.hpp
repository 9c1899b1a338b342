// The test campus with what the game state needs around it: a launcher with the window root and
// window manager (every window a recording stand-in of the fixture bundle "uiprefab"), the map's
// anchor points with five pick-up spots and the god-of-wealth point, a main camera, and the
// game-data rows the timers and offers read. Also used by the test programs of the windows.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/records/data_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/attribution.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register_ui.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_base.hpp"
#include "framework/windows/ui_manager.hpp"
#include "framework/windows/ui_root.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/campus_fixture.hpp"

namespace statetest {

// Every window opened, as "<type> [<params>]" (an int as its number, an object as its name,
// none as "none").
inline std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

class RecordingWindow : public GF::UIBase {
 public:
  void Init(const GF::MVC::Params& param) override {
    std::string line = std::string(GF::UITypeName(UIType)) + " [";
    for (size_t i = 0; i < param.size(); ++i) {
      if (i) line += ", ";
      if (const int* n = std::any_cast<int>(&param[i])) line += std::to_string(*n);
      else if (eng::GameObject* const* go = std::any_cast<eng::GameObject*>(&param[i])) line += (*go)->Name();
      else line += "none";
    }
    Opened().push_back(line + "]");
  }
};

class StateTest : public campustest::CampusTest {
 protected:
  void SetUp() override {
    CampusTest::SetUp();
    Opened().clear();
    eng::RegisterUiComponents();
    eng::RegisterPhysicsComponents();
    eng::ComponentRegistry::Global().Register<RecordingWindow>("RecordingWindow");
    GF::Client::InitType = 0;
    GF::Client::Gain = 0;
    GF::Client::Diamond = 0;
    GF::Client::GameSuccess = false;
    GF::DataManager& dm = GF::DataManager::Instance();
    dm.config.TuhaoInterval = 120;
    dm.config.DelayAdsParam = {1, 60, 30, 180};
    dm.config.Map1Exp = {38, 105, 188, 271};
    dm.config.Map2Exp = {38, 105, 188, 271};
    GF::AdsParameter money, pick;
    money.Id = 1;
    money.Parameter2 = 3;
    pick.Id = 8;
    pick.Parameter2 = 45;
    pick.Parameter3 = 0.5f;
    dm.adsParameters = {money, pick};
    dm.normalEventDatas.clear();
    for (auto [id, reward, interval, chance] : {std::tuple{"1", 20.0f, 60.0f, 0.5f}, std::tuple{"2", 5.0f, 60.0f, 0.5f},
                                                std::tuple{"3", 0.0f, 300.0f, 0.5f}}) {
      GF::NormalEventData e;
      e.EventId = id;
      e.RewardNumber = reward;
      e.EventIntervalTime = interval;
      e.Probability = chance;
      dm.normalEventDatas.push_back(e);
    }
    GF::PickEventData p;
    p.EventId = "1";
    p.ObjId = "PickMoney";
    dm.pickEventDatas = {p};

    uiRootObject = world->CreateObject("UIRoot");
    uiRootObject->AddComponent<eng::RectTransform>();
    uiRootObject->AddComponent<eng::Canvas>();
    for (const char* layer : {"MainRoot", "MiddleRoot", "TipRoot"})
      world->CreateObject(layer, &uiRootObject->transform())->AddComponent<eng::RectTransform>();
    uiRootObject->AddComponent<GF::UIRoot>();
    ui = world->CreateObject("UIManager")->AddComponent<GF::UIManager>();
  }

  // The campus scene plus the anchor points, the main camera and, with guide, "GUIDE" stored so
  // that the school opens at once.
  GF::GameManager* LoadState(const std::vector<campustest::BuildingSpec>& buildings = campustest::DefaultCampus(),
                             int defaultExp = 0) {
    eng::Json scene = SceneJson(buildings, defaultExp);
    eng::Json spots = eng::Json::array();
    for (int i = 0; i < 5; ++i) spots.push_back({{"name", "S" + std::to_string(i)}});
    scene["children"].push_back(
        {{"name", "MapPoint"},
         {"components", eng::Json::array({{{"type", "MapPoint"}, {"PickNode", "Picks"}, {"GodManPos", "GodManPos"},
                                           {"StudentNode", "Students"}, {"GuidePos", "GodManPos"}}})},
         {"children", eng::Json::array({{{"name", "Picks"}, {"children", spots}},
                                        {{"name", "GodManPos"}, {"transform", {{"position", {4, 0, 2}}}}},
                                        {{"name", "Students"}}})}});
    scene["children"].push_back(
        {{"name", "MainCamera"}, {"tag", "MainCamera"}, {"components", eng::Json::array({{{"type", "Camera"}}})}});
    if (root) eng::GameObject::DestroyImmediate(root);
    eng::Template t(std::make_shared<eng::Json>(scene), "state_fixture.json");
    eng::TemplateError error;
    root = eng::Instantiate(t, nullptr, &error, true);
    EXPECT_NE(root, nullptr) << error.What();
    world->RunFrames(1);
    return GF::GameManager::Instance;
  }

  // The pay events sent, as "type before delta after" (the product id and cost flag left out).
  std::vector<std::string> PayEvents() const {
    std::vector<std::string> out;
    for (const eng::AnalyticsEvent& e : analytics->Events()) {
      if (e.token != "Pay") continue;
      std::string line;
      for (const auto& [k, v] : e.parameters)
        if (k != "product_id" && k != "isCost") line += (line.empty() ? "" : " ") + v;
      out.push_back(line);
    }
    return out;
  }

  int PickUps() const {
    int n = 0;
    for (const auto& [spot, taken] : GF::MapPoint::Instance->_DicPick)
      if (spot && spot->transform().ChildCount() > 0) ++n;
    return n;
  }

  eng::GameObject* uiRootObject = nullptr;
  GF::UIManager* ui = nullptr;
};

}  // namespace statetest
