// A frame of map 1 with the map camera rig, the fountain, four HUD event buttons waiting, the god
// of wealth walking and five pick-ups lying about, and no input (target: at most 20 us above
// the same map with none of them, in a Release build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/material_library.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/normal_event_item.hpp"
#include "simulation/events/pick_obj.hpp"
#include "simulation/state/game_manager.hpp"
#include "campus_content.hpp"

namespace {

constexpr double kFrame = 1.0 / 30;

// The benchmark library calls the function again for each arg and while it settles on an iteration
// count, so the static flag keeps the process-wide data from being loaded twice. The random seed
// sits behind the same flag: later runs go on with the sequence and do not restart it.
void PrepareContent() {
  static bool done = false;
  if (done) return;
  done = true;
  LoadCampusContent();
  GF::DataManager& dm = GF::DataManager::Instance();
  GF::AdsParameter pick;
  pick.Id = 8;
  pick.Parameter2 = 1e6f;  // no timer fires during the run
  pick.Parameter4 = 1e6f;
  // Assignment replaces the whole list that all code in the process reads, so this one record is
  // what a lookup can find.
  dm.adsParameters = {pick};
  dm.normalEventDatas.clear();
  // The ids must match the EventId values given to the four buttons in the benchmark below.
  for (const char* id : {"1", "2", "3", "4"}) {
    GF::NormalEventData e;
    e.EventId = id;
    e.EventIntervalTime = 1e6f;
    dm.normalEventDatas.push_back(e);
  }
  GF::PickEventData p;
  // The pick-ups are initialised from element 0 of this list, so it must hold at least one record;
  // ObjId is also the name of the template they are built from.
  p.EventId = "1";
  p.ObjId = "PickMoney";
  dm.pickEventDatas = {p};
  eng::Random::SetSeed(18);
}

// Arg 1: with the rig, fountain, buttons, figure and pick-ups; arg 0: map 1 without any of them.
void BM_MapIdleFrameCameraEvents(benchmark::State& state) {
  PrepareContent();
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  eng::World world;
  world.contentDir = GAME_CONTENT_DIR;
  world.Scenes().LoadAdditive("Map1");
  // The map's objects appear as frames run, so MapPoint::Instance is read after these steps and
  // not straight after LoadAdditive.
  world.RunFrames(3);
  GF::MapPoint* points = GF::MapPoint::Instance;
  if (!points) {
    state.SkipWithError("map 1 did not load");
    return;
  }
  const bool with = state.range(0) == 1;
  eng::NavAgent* walker = nullptr;
  if (!with) {
    // The bare map still ships the rig and the fountain, so arg 0 takes them out; a path that
    // finds nothing is skipped.
    for (const char* path : {"Map1/CameraRig", "Map1/Scenery/penquan"})
      if (eng::GameObject* go = eng::GameObject::Find(path)) eng::GameObject::DestroyImmediate(go);
  } else {
    eng::GameObject* hud = world.CreateObject("Events");
    hud->AddComponent<eng::RectTransform>();
    for (const char* id : {"1", "2", "3", "4"}) {
      eng::GameObject* parent = world.CreateObject(std::string("Event") + id, &hud->transform());
      parent->AddComponent<eng::RectTransform>();
      eng::GameObject* btn = world.CreateObject("btnEvent", &parent->transform());
      btn->AddComponent<eng::RectTransform>();
      btn->AddComponent<GF::NormalEventItem>()->data.EventId = id;
    }
    std::optional<eng::Template> pickT = GF::AssetManager::Instance().LoadAsset<eng::Template>("event", "PickMoney");
    // An empty template ends the loop before its first pass, and a missing spot skips that one
    // pick-up.
    for (int i = 0; i < 5 && pickT; ++i) {
      eng::Transform* spot = points->GetPickPos();
      eng::GameObject* go = spot ? eng::Instantiate(*pickT, spot) : nullptr;
      if (GF::PickObj* pick = go ? go->GetComponentInChildren<GF::PickObj>() : nullptr) pick->InitData(GF::DataManager::Instance().pickEventDatas[0], {});
    }
    if (GF::GameManager::Instance) GF::GameManager::Instance->BuildGodMan();
    // The figure is looked up after two frames, not straight after the build call.
    world.RunFrames(2);
    GF::GodMan* god = GF::GodMan::Current();
    walker = god ? god->GetComponent<eng::NavAgent>() : nullptr;
    if (!walker) {
      state.SkipWithError("no god of wealth");
      return;
    }
    walker->SetEnabled(true);
    walker->SetDestination(points->GetAIPos());
  }
  // Thirty frames, one second of game time, run before timing so that first-frame work of the new
  // objects stays out of the result.
  world.RunFrames(30);
  const eng::Vec3 from = walker ? walker->transform().Position() : eng::Vec3{};
  for (auto _ : state) {
    world.Step(kFrame);
    // A new goal on arrival keeps the figure walking however many iterations are run; choosing it
    // is part of the timed cost.
    if (walker && walker->ReachedDestination()) walker->SetDestination(points->GetAIPos());
  }
  // The figure walks through the run (a failed search would leave it standing).
  if (walker) state.counters["figure_moved"] = eng::Vec3::Distance(from, walker->transform().Position());
}
// The cost of the events is the time of arg 1 minus that of arg 0.
BENCHMARK(BM_MapIdleFrameCameraEvents)->Arg(0)->Arg(1)->ArgName("events")->Unit(benchmark::kMicrosecond);

}  // namespace
