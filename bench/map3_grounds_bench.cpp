// CPU cost of map 3's practice grounds in play: the shipped map headless, every building bought
// to its top level and staffed (ten instructors at the five grounds' cabinets), seventy students
// choosing, walking and training. Timed are the frames after the set-up, per game second. And one
// machine completion's handling with 30 students listed and 10 of them queued, no machine free.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <string>

#include "data/store/stored_values.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "full_school.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/register_components.hpp"
#include "grounds/machines/machine_ground.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/settings_store.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace {

// Times two loads on the practice grounds. The first plays the game through GF::RunHeadless and
// does its work in the onFrame callback, which fills the map on the first frame where the map
// objects exist, waits out a warm-up and then takes clock readings, from which the iteration time
// is worked out by hand. The second builds a small world in a fixture, outside the timing, and
// calls the ground's Completed again and again on that same world.
constexpr int kStudents = 70;
constexpr double kWarmUp = 60, kMeasured = 120;

void BM_Map3GroundsGameSecond(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  const auto dataDir = std::filesystem::temp_directory_path() / ("map3-grounds-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
      // The settings are committed and the handle dropped at the closing brace, before the game
      // starts on the same folder. Scene ids count from zero, so the 2 below is map 3.
      auto stored = eng::SettingsStore::Open(dataDir / "settings.db");
      stored->SetInt(GF::StoredKeys::SceneId, 2);
      stored->SetInt(GF::StoredKeys::Guide, 1);
      stored->Commit();
    }
    GF::GameAppOptions options;
    options.contentDir = GAME_CONTENT_DIR;
    options.dataDir = dataDir;
    options.seconds = kWarmUp + kMeasured;
    options.print = [](const std::string&) {};
    bool made = false;
    // startGame is -1 until the set-up frame, then the game time at which timing may begin, and
    // finally the game time at which it did begin.
    double startGame = -1, endGame = 0;
    std::chrono::steady_clock::time_point startWall, endWall;
    options.onFrame = [&](eng::World& world) {
      if (!GF::Map::Instance || !GF::GameManager::Instance || !GF::MapPoint::Instance) return;
      const double now = world.clock().time;
      if (!made) {
        made = true;
        BuyAndHireEverything(*GF::Map::Instance);
        auto indicator = GF::AssetManager::Instance().LoadAsset<eng::Template>("other", "Emoji");
        GF::MapPoint& mp = *GF::MapPoint::Instance;
        for (int i = 0; i < kStudents; ++i) {
          eng::GameObject* go = world.CreateObject("xueyuannan1_1", mp.StudentNode ? &mp.StudentNode->transform() : nullptr);
          go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
          go->transform().SetPosition(mp.GetBornPos());
          go->AddComponent<eng::NavAgent>()->speed = 7.5f;
          if (indicator) eng::Instantiate(*indicator, &go->transform());
          world.CreateObject("yingzi", &go->transform());
          GF::Student* s = go->AddComponent<GF::Student>();
          GF::StudentData d("xueyuannan1_1");
          d.hasLilun = true;
          d.curState = static_cast<int>(GF::State::Go2Idle);
          s->InitData(d);
          s->NextToDo();
        }
        // The warm-up counts from the set-up frame, not from game time zero. With the set-up at
        // 0.5 s timing may begin at 60.5 s, and as the run is 180 s long about 119.5 s are
        // measured.
        startGame = now + kWarmUp;
        return;
      }
      // A default time_point means that no start was taken yet, so this block is entered once.
      // startGame moves to this frame's own time because a frame need not fall on the planned
      // second: planned 60.5, reached at 60.52, the span counts from 60.52.
      if (startGame >= 0 && now >= startGame && startWall == std::chrono::steady_clock::time_point{}) {
        startWall = std::chrono::steady_clock::now();
        startGame = now;
      }
      // Overwritten on each later frame, so the run's last frame leaves the end readings.
      endWall = std::chrono::steady_clock::now();
      endGame = now;
    };
    // Both objects are process-wide and outlive a run, so they are emptied to start each iteration
    // without the tables and queued work of the one before.
    GF::DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
    GF::GameAppResult r = GF::RunHeadless(options);
    // A run that stopped during the warm-up has endGame below the planned startGame and is caught
    // by the last test. If the set-up never happened, the initial 0 and -1 would pass that test,
    // hence the check of made.
    if (r.exitCode != GF::GameAppResult::kOk || !made || endGame <= startGame) {
      state.SkipWithError("the map-3 run did not play");
      break;
    }
    const double wall = std::chrono::duration<double>(endWall - startWall).count();
    // Elapsed steady_clock time over game time: 1.2 s for 120 game seconds is reported as 10 ms.
    state.SetIterationTime(wall / (endGame - startGame));  // seconds of CPU per game second
  }
  // Reached after a failed run too, since the loop is left by break. The error_code overload keeps
  // a failed deletion from throwing.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
// The iteration count is fixed because one iteration already plays 180 game seconds.
BENCHMARK(BM_Map3GroundsGameSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A roller ground with three busy machines and ten queue places on a small graph; 30 students
// listed, the first ten holding the places in the queue state.
struct BusyRollerGround {
  eng::World world;
  GF::DREquipment row;
  GF::S3YLJ* ground = nullptr;
  GF::Building* building = nullptr;
  // The order matters: component types are registered before the template that names MapPoint as a
  // string is instantiated, and the machines are attached and listed in the building before the
  // ground component is added.
  BusyRollerGround() {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::RegisterAllComponentTypes();
    auto g = std::make_shared<eng::NavGraph>();
    // Nodes 1 to 12 stand at x = 0 to 11, and the 11 edges join neighbours into a single chain.
    // The points R0 to R11 below take the same positions, so each lies on a node.
    for (int i = 0; i < 12; ++i) g->AddNode(i + 1, {static_cast<float>(i), 0, 0}, 3);
    for (int i = 1; i < 12; ++i) g->AddEdge(i, i + 1);
    world.Service<eng::NavigationService>().SetGraph("Launcher", g);
    eng::Json children = eng::Json::array();
    for (int i = 0; i < 12; ++i)
      children.push_back({{"name", "R" + std::to_string(i)}, {"transform", {{"position", {static_cast<float>(i), 0, 0}}}}});
    eng::Json mp = {{"name", "MapPoint"},
                    {"components", eng::Json::array({{{"type", "MapPoint"}, {"RoadRollerPos", "RoadRollerPos"}}})},
                    {"children", eng::Json::array({{{"name", "RoadRollerPos"}, {"children", children}}})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_points.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    world.CreateObject("GameManager")->AddComponent<GF::GameManager>();
    row.ParseDataRow("\t45\tM3yalujichangdi_yaluji\tr\t5\tt#d\t10,0.35,0\t0,0,0\t\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t5#8#14\t3000\t"
                     "5:45+8:15+14:15",
                     {});
    eng::GameObject* go = world.CreateObject("M3yalujichangdi");
    building = go->AddComponent<GF::Building>();
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* m = world.CreateObject("yaluji" + std::to_string(i), &go->transform());
      GF::Equipment* e = m->AddComponent<GF::Equipment>();
      e->Data = &row;
      e->Level = 1;
      // Set by hand, with no student training on the machine.
      e->IsWork = true;
      e->m_Building = building;
      building->Equipments.emplace_back(e);
      m->AddComponent<GF::Yaluji_Yaluji>();
    }
    ground = go->AddComponent<GF::S3YLJ>();
    world.RunFrames(2);
    for (int i = 0; i < 30; ++i) {
      eng::GameObject* s = world.CreateObject("xueyuannan1_1");
      // Thirty students over twelve positions: x = 0 to 5 get three each and x = 6 to 11 get two.
      s->transform().SetPosition({static_cast<float>(i % 12), 0, 0});
      s->AddComponent<eng::NavAgent>();
      GF::Student* st = s->AddComponent<GF::Student>();
      GF::StudentData d("xueyuannan1_1");
      d.curState = static_cast<int>(i < 10 ? GF::State::YLJ_QueueUp : GF::State::Go2Idle);
      st->InitData(d);
      // This constructor adds no entries to QueueUpData, so ten must exist once the two frames
      // above have run.
      if (i < 10) building->QueueUpData[static_cast<size_t>(i)].student = st;
      ground->_queueStudents.emplace_back(st);
    }
    world.RunFrames(2);
  }
};

void BM_MachineCompletion30Listed10Queued(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  BusyRollerGround g;
  for (auto _ : state) g.ground->Completed(nullptr);
  // Counted after the timing to show whether the load held: 10 means that the first ten students
  // still queue, a lower number that later iterations had fewer to handle.
  int queued = 0;
  for (const eng::Ref<GF::Student>& s : g.ground->_queueStudents)
    if (s && s->curState == GF::State::YLJ_QueueUp) ++queued;
  state.counters["listed"] = static_cast<double>(g.ground->_queueStudents.size());
  state.counters["queued"] = queued;
}
BENCHMARK(BM_MachineCompletion30Listed10Queued)->Unit(benchmark::kMicrosecond);

}  // namespace
