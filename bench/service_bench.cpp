// Service facility costs: one completion's retry pass of the toilet block with 50 listed students
// and 20 places held, every station busy (the searches the walks schedule are not run); and a
// frame of shipped map 2 with every building and piece bought, a clerk and doctors hired and 200
// students sent round the canteen, toilets, shop and clinic (navigation included), each with
// its heap allocations counted.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/facilities/dining_hall.hpp"
#include "simulation/facilities/medical.hpp"
#include "simulation/facilities/shop.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/toilet.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"

#include "allocation_counter.hpp"

namespace {

// Measures the service facilities at two scales, with heap allocations read as differences of the
// shared counter g_allocations. The small benchmark builds one toilet block by hand and times its
// Completed call alone. The large one plays a shipped map headless: its onFrame callback fills the
// map once, keeps the counters staffed and, after a warm-up, adds up the time and allocations
// spent between callbacks. Those sums become the manual iteration time and the per-frame counters.
constexpr int kListed = 50, kPlaces = 20;

// A hand-built toilet block with one busy piece. The world is stepped once, before the students
// are added, and not again, so the timed calls find them where the constructor put them.
struct Block {
  eng::World world;
  GF::DREquipment row;
  GF::Toilet* toilet = nullptr;
  Block() {
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::RegisterAllComponentTypes();
    auto g = std::make_shared<eng::NavGraph>();
    for (int i = 0; i < 60; ++i) {
      g->AddNode(i + 1, {static_cast<float>(i), 0, 0}, 3);
      // The edge is added once both its ends exist: at i = 1 it joins nodes 1 and 2. The result is
      // a chain of 60 nodes at x = 0 to 59.
      if (i) g->AddEdge(i, i + 1);
    }
    world.Service<eng::NavigationService>().SetGraph("Launcher", g);
    eng::Json points = eng::Json::array();
    // 2 + 2 * 20 makes 42 points, T0 to T41, at x = 0 to 41 and so each on a node of the chain.
    for (int i = 0; i < 2 + 2 * kPlaces; ++i)
      points.push_back({{"name", "T" + std::to_string(i)}, {"transform", {{"position", {i, 0, 0}}}}});
    eng::Json mp = {{"name", "MapPoint"},
                    {"components", eng::Json::array({{{"type", "MapPoint"}, {"ToiletPos", "ToiletPos"}}})},
                    {"children", eng::Json::array({{{"name", "ToiletPos"}, {"children", points}}})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_points.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    row.ParseDataRow("\t14\tM1weishengjian_nanxiaobianchi\tr\t1\tt#d\t-0.6,0.35,0\t0,90,0\tidle1\t0,0,0\t0,0,0\tidle1\t0\t\t\t\t5#8\t0\t5:5+8:5", {});
    eng::GameObject* house = world.CreateObject("M1weishengjian");
    GF::Building* b = house->AddComponent<GF::Building>();
    eng::GameObject* piece = world.CreateObject("urinal", &house->transform());
    GF::Equipment* e = piece->AddComponent<GF::Equipment>();
    e->Data = &row;
    e->Level = 1;
    e->IsWork = true;  // every station busy
    b->Equipments.emplace_back(e);
    piece->AddComponent<GF::Toilet_Man>();
    toilet = house->AddComponent<GF::Toilet>();
    // This frame has to come before the loop below, which writes to QueueUpData entries that the
    // constructor itself does not create.
    world.Step(1.0 / 30);
    for (int i = 0; i < kListed; ++i) {
      eng::GameObject* go = world.CreateObject("xueyuannan1_1");
      go->AddComponent<eng::NavAgent>();
      GF::Student* s = go->AddComponent<GF::Student>();
      GF::StudentData d("xueyuannan1_1");
      d.Sex = 1;
      // Students 0 to 19 queue and hold a place each. Students 20 to 49 are in the list without a
      // place.
      d.curState = static_cast<int>(i < kPlaces ? GF::State::Toilet_QueueUp : GF::State::DoUrinal);
      s->InitData(d);
      // Written again after InitData, so that the student is in the wanted state whatever InitData
      // did with it.
      s->curState = static_cast<GF::State>(d.curState);
      if (i < kPlaces) b->QueueUpData[static_cast<size_t>(i)].student = s;
      toilet->_queueStudents.emplace_back(s);
    }
  }
};

void BM_FacilityCompletionRetry(benchmark::State& state) {
  Block block;
  long allocations = 0;
  for (auto _ : state) {
    // The difference of two readings leaves out the allocations made while the block was built.
    const long before = g_allocations.load(std::memory_order_relaxed);
    block.toilet->Completed(nullptr);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  // kAvgIterations divides the sum by the iteration count: 3000 allocations in 1000 iterations
  // show as 3.
  state.counters["allocs_per_completion"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["listed"] = kListed;
}
BENCHMARK(BM_FacilityCompletionRetry)->Unit(benchmark::kMicrosecond);

constexpr int kStudents = 200;
constexpr double kWarmUpSeconds = 60, kMeasuredSeconds = 120;

// One iteration plays the map; only the frames after the warm-up are timed.
void BM_ServiceFacilities200Students(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("service-bench-" + std::to_string(getpid()));
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  // These sums live outside the loop because the counters after it divide by the frames of the
  // whole benchmark.
  long frames = 0, allocations = 0;
  double total = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
      auto stored = eng::SettingsStore::Open(dataDir / "settings.db");
      stored->SetInt(GF::StoredKeys::SceneId, 1);
      stored->SetInt(GF::StoredKeys::Guide, 1);
      stored->Commit();
    }
    // Tables and queued work sit in process-wide objects, so whatever ran earlier in this process
    // is cleared before the game starts.
    GF::DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
    GF::GameAppOptions options;
    options.contentDir = GAME_CONTENT_DIR;
    options.dataDir = dataDir;
    options.seconds = kWarmUpSeconds + kMeasuredSeconds;
    options.print = [](const std::string&) {};
    // start stays -1 until the map is filled, and then holds the game time of that frame.
    double measured = 0, start = -1;
    auto last = std::chrono::steady_clock::now();
    long allocsAt = 0;
    options.onFrame = [&](eng::World& world) {
      // Both readings are taken before anything else in the callback, and last and allocsAt are
      // renewed at its very end. A frame's share is therefore the gap between two callbacks: if
      // one ends at 5.000 s and the next begins at 5.004 s, 4 ms are counted, and the set-up and
      // hiring done in here are left out.
      const auto now = std::chrono::steady_clock::now();
      const long allocs = g_allocations.load(std::memory_order_relaxed);
      // The shop and clinic are waited for as well, since the students are sent there at once. A
      // negative start lets this block run a single time.
      if (start < 0 && GF::Map::Instance && GF::GameManager::Instance && GF::MapPoint::Instance && GF::Shop::Instance &&
          GF::Medical::Instance) {
        start = world.clock().time;
        GF::GameManager::Instance->SetMoney(1e8f);
        // Every building is unlocked before the first piece is raised. Pieces below level 1 get
        // one LevelUp call, and those already at level 1 or above are left as they are.
        for (const eng::Ref<GF::Building>& b : GF::Map::Instance->Buildings)
          if (b) b->Unlock();
        for (const eng::Ref<GF::Building>& b : GF::Map::Instance->Buildings)
          if (b)
            for (const eng::Ref<GF::Equipment>& e : b->Equipments)
              if (e && e->Level < 1) e->LevelUp();
        auto indicator = GF::AssetManager::Instance().LoadAsset<eng::Template>("other", "Emoji");
        GF::MapPoint& mp = *GF::MapPoint::Instance;
        // Indexed by i % 4, so each destination gets 50 of the 200 students. The id below
        // alternates with i, which ties it to the destination: the dining hall and shop get even
        // numbers, the toilet and clinic odd ones.
        static constexpr GF::State kSent[] = {GF::State::Go2DiningHall, GF::State::Go2Toilet, GF::State::Go2Shop,
                                              GF::State::Go2Medical};
        for (int i = 0; i < kStudents; ++i) {
          const char* id = i % 2 ? "xueyuannv1_1" : "xueyuannan1_1";
          eng::GameObject* go = world.CreateObject(id, mp.StudentNode ? &mp.StudentNode->transform() : nullptr);
          go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
          go->transform().SetPosition(mp.GetBornPos());
          go->AddComponent<eng::NavAgent>()->speed = 7.5f;
          if (indicator) eng::Instantiate(*indicator, &go->transform());
          world.CreateObject("yingzi", &go->transform());
          GF::Student* s = go->AddComponent<GF::Student>();
          GF::StudentData d(id);
          d.hasLilun = true;
          d.curState = static_cast<int>(GF::State::Go2Idle);
          s->InitData(d);
          // The remainder 3 is the same one that picks Go2Medical, so exactly the students sent to
          // the clinic are ill, and the flag is set before the state changes.
          s->isIll = i % 4 == 3;
          s->ChangeState(kSent[i % 4]);
        }
      }
      // Tried on each frame instead of once in the set-up, because the cashier or its data may
      // still be null then. Once Staff is set the test fails and no further staff object is made.
      // The clinic's tables below work the same way.
      if (GF::Shop* shop = GF::Shop::Instance; shop && shop->cashier && shop->cashier->data && !shop->cashier->data->Staff)
        shop->cashier->data->Staff = world.CreateObject("staff")->AddComponent<GF::Staff>();
      if (GF::Medical* clinic = GF::Medical::Instance)
        for (const eng::Ref<GF::Medical_Table>& t : clinic->tables)
          if (t && t->data && !t->data->Staff) t->data->Staff = world.CreateObject("staff")->AddComponent<GF::Staff>();
      // Counted in game time from the set-up frame. The run lasts 180 s in all, so the time that
      // passed before the set-up comes off the 120 measured seconds.
      if (start >= 0 && world.clock().time - start > kWarmUpSeconds) {
        measured += std::chrono::duration<double>(now - last).count();
        allocations += allocs - allocsAt;
        ++frames;
      }
      last = std::chrono::steady_clock::now();
      allocsAt = g_allocations.load(std::memory_order_relaxed);
    };
    GF::GameAppResult r = GF::RunHeadless(options);
    // A start still negative means that the map, manager, points, shop and clinic were never all
    // present in one frame.
    if (r.exitCode != GF::GameAppResult::kOk || start < 0) {
      state.SkipWithError("map 2 did not play with its service facilities");
      break;
    }
    // The reported time covers all measured frames together. With 3000 frames taking 6 s it reads
    // 6000 ms, while ms_per_frame reads 2.
    state.SetIterationTime(measured);
    total += measured;
  }
  state.counters["frames"] = static_cast<double>(frames);
  // After a failed run frames may be zero, and the counter then shows 0 instead of dividing by it.
  state.counters["ms_per_frame"] = frames ? 1000.0 * total / static_cast<double>(frames) : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_ServiceFacilities200Students)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
