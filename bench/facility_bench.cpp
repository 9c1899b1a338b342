// Facility and population costs: one completion handling at a registration office with 30
// listed students (20 seated, 10 queued), its heap allocations counted (the path searches it
// schedules run later, on the agents' fixed step); saving 80 student records; restoring 70
// students from the saved list (templates instantiated, records read one by one).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/register_components.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/registration.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"

#include "allocation_counter.hpp"

namespace {

// Builds small worlds in two fixtures and times single calls on them: Office for the completion,
// School for saving and restoring. Both constructors silence the log, install an in-memory
// settings store, register the component types and fix the random seed before they create objects.
// A timed call changes the state it works on, so the completion and restore loops put that state
// back with the timer paused. Records for saving and restoring come from the same generator, so
// both work on the same kind of data.
constexpr int kSeated = 20, kQueued = 10, kChairs = 10;

void Quiet() {
  // The sink drops its messages, which keeps log output from adding to the timings.
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
}

// The nested braces become JSON objects and the three numbers an array: Point("Q3", {3, 0, 5})
// gives a name "Q3" and a transform whose position is [3, 0, 5].
eng::Json Point(const std::string& name, eng::Vec3 p) {
  return {{"name", name}, {"transform", {{"position", {p.x, p.y, p.z}}}}};
}

// An office on a small graph: a desk with its receptionist, ten chairs of two seats, ten
// places; thirty students listed, the first twenty seated, the rest at the places.
struct Office {
  eng::World world;
  // The pieces keep the addresses of these rows in Data, so the rows are members and not locals of
  // the constructor. Copying or moving an Office would leave the pieces pointing into the old one.
  GF::DREquipment deskRow, chairRow;
  GF::Registration* office = nullptr;
  GF::Building* building = nullptr;
  GF::Equipment* desk = nullptr;
  std::vector<GF::FacilitySeat*> chairs;
  std::vector<GF::Student*> students;

  Office() {
    Quiet();
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    GF::RegisterAllComponentTypes();
    // A fixed seed makes random choices repeat from run to run, so timings can be compared.
    eng::Random::SetSeed(3);
    auto g = std::make_shared<eng::NavGraph>();
    // Node 1 is a hub joined to thirty nodes along z = 5, so any two of those are linked by two
    // edges through it.
    g->AddNode(1, {0, 0, 0}, 3);
    for (int i = 0; i < 30; ++i) {
      g->AddNode(2 + i, {static_cast<float>(i), 0, 5}, 2);
      g->AddEdge(1, 2 + i);
    }
    world.Service<eng::NavigationService>().SetGraph("Launcher", g);
    eng::Json places = eng::Json::array({Point("In", {0, 0, 0}), Point("Out", {1, 0, 0})});
    // The queue places follow In and Out in the list. Q0 to Q9 stand at x = 0 to 9, z = 5, exactly
    // where graph nodes 2 to 11 are.
    for (int i = 0; i < kQueued; ++i) places.push_back(Point("Q" + std::to_string(i), {static_cast<float>(i), 0, 5}));
    eng::Json mp = {{"name", "MapPoint"},
                    {"components", eng::Json::array({{{"type", "MapPoint"}, {"RegistrationPos", "Reg"}, {"AIPos", "Reg"}}})},
                    {"children", eng::Json::array({{{"name", "Reg"}, {"children", places}}})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_office.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    world.CreateObject("GameManager")->AddComponent<GF::GameManager>()->SetMaxStudentCount(70);
    deskRow.ParseDataRow("\t1\td\tr\t1\tt\t0,0,1\t0,180,0\tidle1\t0,0,-1\t0,0,0\tidle1\tqiantai\t\t\t\t5#8\t0\t5:100+8:10", {});
    // This row lists two seat positions split by '#', and Reset fills seats 0 and 1 of a chair;
    // the two have to agree.
    chairRow.ParseDataRow("\t2\tc\tr\t1\tt\t-0.6,0,0.5#0.6,0,0.5\t0,180,0\tsitidle1\t0,0,0\t0,0,0\tidle1\t0\t\t\t\t5\t0\t5:0", {});
    eng::GameObject* root = world.CreateObject("Office");
    building = root->AddComponent<GF::Building>();
    // Sets up a piece by hand: row, level and building are filled in and the piece is listed with
    // the building before the caller adds the component for its role. It returns the object so
    // that the caller can do so.
    auto piece = [&](const GF::DREquipment& row, eng::Vec3 at) {
      eng::GameObject* go = world.CreateObject("piece", &root->transform());
      go->transform().SetPosition(at);
      GF::Equipment* e = go->AddComponent<GF::Equipment>();
      e->Data = &row;
      e->Level = 1;
      e->m_Building = building;
      building->Equipments.emplace_back(e);
      return go;
    };
    eng::GameObject* d = piece(deskRow, {0, 0, 8});
    desk = d->GetComponent<GF::Equipment>();
    d->AddComponent<GF::Registration_OfficeTable>();
    desk->Staff = world.CreateObject("qiantai1_0")->AddComponent<GF::Receptionist>();
    for (int i = 0; i < kChairs; ++i)
      chairs.push_back(piece(chairRow, {static_cast<float>(i), 0, 6})->AddComponent<GF::Registration_Chair>());
    // Added after the pieces, when the building's list of equipment is already complete.
    office = root->AddComponent<GF::Registration>();
    for (int i = 0; i < kSeated + kQueued; ++i) {
      eng::GameObject* s = world.CreateObject("xueyuannan1_1");
      s->AddComponent<eng::NavAgent>();
      GF::Student* st = s->AddComponent<GF::Student>();
      st->InitData(GF::StudentData("xueyuannan1_1"));
      students.push_back(st);
    }
    // Lets the components start before Reset first touches their seats and queue slots.
    world.RunFrames(2);
  }

  // Everyone back where the completion finds them: the desk just released.
  void Reset() {
    // The old references are cleared from the list, the seats and the queue slots before anyone is
    // placed again. A student moved by the last completion would otherwise be left in two places,
    // and the iterations would not measure the same work.
    desk->IsWork = false;
    office->_queueStudents.clear();
    for (GF::FacilitySeat* c : chairs)
      for (auto& seat : c->_dicStudent) seat.second.Reset();
    for (auto& q : building->QueueUpData) q.student.Reset();
    for (int i = 0; i < kSeated + kQueued; ++i) {
      GF::Student* s = students[static_cast<size_t>(i)];
      office->_queueStudents.emplace_back(s);
      if (i < kSeated) {
        s->curState = GF::State::Registr_Chair;
        // Two students share a chair: i = 7 goes to chair 3, seat 1, and i = 19 to chair 9, seat
        // 1. kSeated may therefore not exceed twice kChairs.
        chairs[static_cast<size_t>(i / 2)]->_dicStudent[static_cast<size_t>(i % 2)].second = s;
      } else {
        s->curState = GF::State::Registr_QueueUp;
        // Students after the seated ones take the slots in order, so i = 25 gets slot 5. The
        // building needs at least kQueued slots.
        building->QueueUpData[static_cast<size_t>(i - kSeated)].student = s;
      }
    }
  }
};

void BM_FacilityCompletion(benchmark::State& state) {
  Office o;
  o.Reset();
  o.office->Completed(nullptr);  // warm the retry pass's buffer
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    o.Reset();
    // Read after Reset, so that the allocations made while putting the office back are not charged
    // to the completion.
    const long before = g_allocations.load();
    state.ResumeTiming();
    o.office->Completed(nullptr);
    state.PauseTiming();
    allocations += g_allocations.load() - before;
    state.ResumeTiming();
  }
  state.counters["allocs_per_completion"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FacilityCompletion)->Unit(benchmark::kMicrosecond);

// A map manager with its school opened, for saving and restoring.
struct School {
  eng::World world;
  GF::GameManager* gm = nullptr;
  School() {
    Quiet();
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    GF::RegisterAllComponentTypes();
    GF::AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
    eng::Random::SetSeed(3);
    auto g = std::make_shared<eng::NavGraph>();
    g->AddNode(1, {0, 0, 0}, 1);
    g->AddNode(2, {10, 0, 0}, 1);
    g->AddEdge(1, 2);
    world.Service<eng::NavigationService>().SetGraph("Launcher", g);
    eng::Json mp = {{"name", "MapPoint"},
                    {"components", eng::Json::array({{{"type", "MapPoint"}, {"AIPos", "P"}, {"BornPos", "P"}}})},
                    {"children", eng::Json::array({{{"name", "P"}, {"children", eng::Json::array({Point("A", {10, 0, 0})})}}})}};
    eng::Template t(std::make_shared<eng::Json>(mp), "bench_school.json");
    eng::Instantiate(t, nullptr, nullptr, true);
    gm = world.CreateObject("GameManager")->AddComponent<GF::GameManager>();
    gm->SetMaxStudentCount(70);
    // One frame runs before Begin so that the manager has started, and one after it so that what
    // Begin sets going is not left for the first timed call.
    world.RunFrames(1);
    gm->Begin();
    world.RunFrames(1);
  }
};

// The values vary with i so that the records differ: record 3 has Gain 39 and SubjectOneSpeed 3.
// The two names alternate between odd and even records.
std::shared_ptr<GF::StudentData> Record(int i) {
  auto d = std::make_shared<GF::StudentData>(i % 2 ? "xueyuannan1_1" : "xueyuannv2_0");
  d->Gain = static_cast<float>(i * 13);
  d->SubjectOneSpeed = static_cast<float>(i);
  d->curState = static_cast<int>(GF::State::Go2Idle);
  return d;
}

void BM_SaveStudents(benchmark::State& state) {
  School school;
  // The entries hold data with no live student behind it. They are pushed straight into the list,
  // which is how 80 fit although the maximum set on the manager is 70.
  for (int i = 0; i < 80; ++i) school.gm->Students.push_back({nullptr, Record(i)});
  for (auto _ : state) school.gm->SaveData();
  state.counters["records"] = 80;
}
BENCHMARK(BM_SaveStudents)->Unit(benchmark::kMicrosecond);

void BM_RestoreStudents(benchmark::State& state) {
  School school;
  GF::Serialization<GF::StudentData> list;
  for (int i = 0; i < 70; ++i) list.Data.push_back(*Record(i));
  // Written once outside the loop, so turning the records into text is not part of the restore
  // time.
  const std::string text = GF::ToJson(list);
  for (auto _ : state) {
    state.PauseTiming();
    // Undoes the previous restore: the students are destroyed, the list is emptied, and a frame
    // runs so that their removal happens while the timer is paused. Entries without a live student
    // are skipped.
    for (auto& e : school.gm->Students)
      if (GF::Student* s = e.student.Get()) eng::GameObject::Destroy(&s->gameObject());
    school.gm->Students.clear();
    school.world.RunFrames(1);
    // Stored again on each pass, so a restore reads the same 70 records whatever the last pass
    // left in the settings.
    eng::StoredSettings::SetString(GF::PlayerData::MapKey(GF::PlayerData::MapValue::StudentData), text);
    school.gm->SetCurStudentCount(70);
    state.ResumeTiming();
    school.gm->CreateDefaultStudent();
  }
  // Taken from the last pass; a value below 70 means that some records did not come back.
  state.counters["restored"] = static_cast<double>(school.gm->Students.size());
}
BENCHMARK(BM_RestoreStudents)->Unit(benchmark::kMillisecond);

}  // namespace
