// Frame cost of map 1's car grounds: four subject-two cars on their roads with the road coaches,
// four subject-three cars through the gate with their coaches, two seated maintainers and the
// breakdown checks (no chance of a breakdown). Students stand in without walking agents. Busy:
// every car mid-drive, boarded again as soon as it is free; idle: every car parked. Counts heap
// allocations per frame and the share of frames that allocate at all (aim: none inside a leg or
// wait, so only the frames where a leg or a wait begins).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "data/tables/dr_equipment.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "grounds/breakdown/garage.hpp"
#include "grounds/manoeuvre/road_coach.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "grounds/road/subject_three.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/students/student.hpp"

#include "allocation_counter.hpp"

namespace {

using namespace GF;

// The five rows are tab-separated text parsed in the constructor, so the bench reads no content
// folder. Each has nineteen columns, counting the empty ones and the one before the leading tab;
// keep the count when editing, as a column is told by its place alone.
constexpr const char* kCarRow =
    "\t6\tM1kemu2_che\tc\t5\tt#d\t5,0.35,0\t0,-90,0\twalk\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t2#5\t"
    "2500#1200#4900#18000#62000\t2:15+5:90#2:25+5:130#2:37+5:180#2:52+5:250#2:70+5:340";
constexpr const char* kRoadRow =
    "\t5\tM1kemu2_daolu\tr\t5\tt#d\t\t\t\t-6,0,3\t0,150,0\tidle1\tkeerjiaolian\t\tM1kemu2_che\t\t2\t"
    "2000#1000#4200#16000#56000\t2:4#2:8#2:12#2:17#2:23";
constexpr const char* kThreeRow =
    "\t7\tM1kemu3_che\tc\t5\tt#d\t0,0.35,-5\t0,0,0\twalk\t1.5,0,3\t0,180,0\tidle1#idle2\tkesanjiaolian\t\t\t\t3#5#8\t"
    "6000#3000#11000#40000#130000\t3:15+5:150+8:40#3:25+5:210+8:36#3:37+5:290+8:32#3:52+5:390+8:28#3:70+5:520+8:25";
// The gate has 3 in its fifth column and three '#' entries in each of its last two, where the
// other rows have 5 and five entries.
constexpr const char* kGateRow =
    "\t8\tM1kemu3_ganzi\tg\t3\tt#d\t\t\t\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t8#3\t1000#4000#17000\t"
    "3:10+8:5#3:20+8:4#3:30+8:3";
constexpr const char* kChairRow =
    "\t18\tM1weixiuchang_yizi\tc\t5\tt#d\t\t\t\t0,0,0\t0,0,0\tsitidle1\tweixiugong\t\t\t\t5#8\t"
    "2000#5000#17000#56000#170000\t5:50+8:90#5:80+8:75#5:120+8:60#5:170+8:45#5:230+8:30";

// Builds the three grounds in its constructor, then is driven from outside: BoardFree starts rides
// on the free cars and Step advances the world by one frame. The objects belong to world_, and the
// vectors hold plain pointers into it. Pieces keep the address of their row member, so an instance
// must stay where it was built.
class CarGrounds {
 public:
  CarGrounds() {
    eng::Log::SetMinLevel(eng::LogLevel::Error);
    // Rows are parsed before any piece is made, because Piece takes the object name and the GUID
    // from the row.
    carRow_.ParseDataRow(kCarRow, {});
    roadRow_.ParseDataRow(kRoadRow, {});
    threeRow_.ParseDataRow(kThreeRow, {});
    gateRow_.ParseDataRow(kGateRow, {});
    chairRow_.ParseDataRow(kChairRow, {});
    AdsParameter never;
    never.Id = 5;
    // Replaces the process-wide list with one record whose other fields keep their defaults.
    DataManager::Instance().adsParameters = {never};

    points_ = world_.CreateObject("MapPoint")->AddComponent<MapPoint>();
    // Each of the three lists gets its own three point objects, all at x 30.
    for (MapPoint::Points* list : {&points_->APathPos, &points_->BPathPos, &points_->CPathPos})
      for (float z : {47.0f, 74.0f, 60.0f}) list->emplace_back(Point({30, 0, z}));
    points_->OutPos = Point({-30, 0, 60});
    // The offsets are from OutPos at x -30, which puts the two path points at x -10 and 10.
    for (float dx : {20.0f, 40.0f}) points_->Path.emplace_back(Point({-30 + dx, 0, 60}));

    // Subject two: three coached roads, four cars.
    Building* two = Ground("M1kemu2");
    for (int r = 0; r < 3; ++r) {
      // Each road has its own class, at x -20, 0 and 20 for r 0, 1 and 2. The cast gives the inner
      // choice a common base type; two unrelated derived pointers would not compile there.
      SubjectTwoRoad* road = r == 0   ? Piece<SubjectTwo_OneRoad>(two, roadRow_, {-20.0f + 20 * r, 0, 40})
                             : r == 1 ? static_cast<SubjectTwoRoad*>(Piece<SubjectTwo_TwoRoad>(two, roadRow_, {0, 0, 40}))
                                      : Piece<SubjectTwo_ThreeRoad>(two, roadRow_, {20, 0, 40});
      Hire<Cocah4Two>(road, "jiaolianer1_1");
    }
    // The cars stand 8 apart, at x 30, 38, 46 and 54.
    for (int i = 0; i < 4; ++i) twoCars_.push_back(Car<SubjectTwo_Car>(two, carRow_, {30.0f + 8 * i, 0, 20}));
    // The ground component is added after the roads, coaches and cars, so the building's equipment
    // list is already filled when it arrives.
    two->gameObject().AddComponent<SubjectTwo>();

    // Subject three: the gate and four coached cars.
    Building* three = Ground("M1kemu3");
    SubjectThree_Pole* pole = Piece<SubjectThree_Pole>(three, gateRow_, {-10, 0, 80});
    // Piece sets level 1; the gate is raised to 3, the last of the three entries in its row.
    pole->GetComponent<Equipment>()->Level = 3;
    for (int i = 0; i < 2; ++i) {
      pole->In.emplace_back(Point({}));
      pole->Out.emplace_back(Point({}));
    }
    for (int i = 0; i < 4; ++i) {
      SubjectThree_Car* c = Car<SubjectThree_Car>(three, threeRow_, {-60, 0, 60.0f + 10 * i});
      // The coach belongs to the car here, while in subject two it belongs to the road.
      Hire<Cocah4Three>(c, "jiaoliansan1_1");
      threeCars_.push_back(c);
    }
    three->gameObject().AddComponent<SubjectThree>();

    // The garage with two seated maintainers.
    Building* garage = Ground("M1weixiuchang");
    garage->gameObject().AddComponent<Carage>();
    garage->Level = 1;
    Equipment* chair = Piece<Carage_Chair>(garage, chairRow_, {40, 0, 10})->GetComponent<Equipment>();
    for (int i = 0; i < 2; ++i) {
      Maintainer* m = Hire<Maintainer>(chair, "weixiugong1_1");
      // The maintainers get a walking agent, unlike the students below.
      m->gameObject().AddComponent<eng::NavAgent>();
    }

    // Students 0 to 3 are paired with the subject-two cars and 4 to 7 with the subject-three cars;
    // BoardFree relies on this split.
    for (int i = 0; i < 8; ++i) {
      eng::GameObject* go = world_.CreateObject("xueyuannan1_1");
      students_.push_back(go->AddComponent<Student>());
    }
    // One frame runs here so that the first update of the new components falls outside the
    // measurement.
    world_.Step(1.0 / 30);
  }

  // Boards every free car with its stand-in student.
  void BoardFree() {
    for (size_t i = 0; i < 4; ++i) {
      Equipment* e = twoCars_[i]->GetComponent<Equipment>();
      // A subject-two car must also pass the ground's own station check; one that fails stays
      // parked and is asked again on the next call. The pairing is fixed, so a student rides again
      // once its car is free.
      if (!e->IsWork && SubjectTwo::Instance->StationCondition(*twoCars_[i])) Ride(*twoCars_[i], *students_[i], State::DoSubjectTwo);
      Equipment* e3 = threeCars_[i]->GetComponent<Equipment>();
      if (!e3->IsWork) Ride(*threeCars_[i], *students_[i + 4], State::DoSubjectThree);
    }
  }

  void Step() { world_.Step(1.0 / 30); }
  size_t UpdateList() const { return world_.UpdateListSize(); }
  // Adds the IsWork flags as 0 or 1, giving 0 to 8 over both kinds of car.
  int Busy() const {
    int n = 0;
    for (size_t i = 0; i < 4; ++i)
      n += twoCars_[i]->GetComponent<Equipment>()->IsWork + threeCars_[i]->GetComponent<Equipment>()->IsWork;
    return n;
  }

 private:
  // A stand-in without an agent keeps the state it is given: the ground's service state.
  template <class C>
  void Ride(C& car, Student& s, State service) {
    // The state is set first so that the three calls below, which run in this order, already see
    // the student in service.
    s.curState = service;
    car.Board(s);
    car.Use(s);
    car.Drive(s);
  }
  eng::GameObject* Point(eng::Vec3 at) {
    eng::GameObject* p = world_.CreateObject("point");
    p->transform().SetPosition(at);
    return p;
  }
  Building* Ground(const char* name) {
    eng::GameObject* go = world_.CreateObject(name);
    Building* b = go->AddComponent<Building>();
    b->Level = 1;
    return b;
  }
  // Makes an equipment object under its building and returns the ground-specific component. T is
  // added last, when Equipment on the same object already has its row, level and building, so
  // callers can reach it through GetComponent.
  template <class T>
  T* Piece(Building* b, const DREquipment& row, eng::Vec3 at) {
    eng::GameObject* go = world_.CreateObject(row.Name());
    go->transform().SetParent(&b->transform(), false);
    // SetPosition comes after the parenting and gives the place in the world, so the building's
    // own position does not matter.
    go->transform().SetPosition(at);
    Equipment* e = go->AddComponent<Equipment>();
    e->Data = &row;
    e->Level = 1;
    // The running number keeps GUIDs apart for pieces of one row: the three roads take 1 to 3, so
    // the first car is "M1kemu2_che4".
    e->GUID = row.Name() + std::to_string(++guid_);
    e->m_Building = b;
    b->Equipments.emplace_back(e);
    return go->AddComponent<T>();
  }
  // Adds to a Piece what a driving car needs: a model whose child carries the animation, and the
  // emoji object. The clips hold no motion, just a name and a length of 2 seconds, enough for code
  // that plays them by name and waits for their end.
  template <class C>
  C* Car(Building* b, const DREquipment& row, eng::Vec3 at) {
    C* c = Piece<C>(b, row, at);
    eng::GameObject* model = world_.CreateObject("model");
    model->transform().SetParent(&c->transform(), false);
    eng::GameObject* body = world_.CreateObject("cheshen");
    body->transform().SetParent(&model->transform(), false);
    eng::Animation* a = body->AddComponent<eng::Animation>();
    for (const char* clip : {"start", "drive", "1", "2", "3", "4", "5-1", "5-2", "5-3"}) {
      eng::AnimationClip ac;
      ac.name = clip;
      ac.length = 2;
      a->AddClip(ac);
    }
    // The word template is needed because C is a template parameter; without it the < would be
    // read as less-than.
    c->template GetComponent<Equipment>()->ObjCur = model;
    eng::GameObject* emoji = world_.CreateObject("objEmoji");
    emoji->transform().SetParent(&c->transform(), false);
    c->objEmoji = emoji;
    emoji->SetActive(false);  // hidden until a breakdown, as the map ships it
    return c;
  }
  // Puts a staff member on the piece's object, which must already hold an Equipment.
  template <class S>
  S* Hire(eng::Component* piece, const char* name) {
    eng::GameObject* go = world_.CreateObject(name);
    go->transform().SetParent(&piece->transform(), false);
    eng::Animation* a = go->AddComponent<eng::Animation>();
    for (const char* c : {"idle1", "idle2", "run", "command1", "command2", "runandtool", "repair", "sitidle1"}) {
      eng::AnimationClip clip;
      clip.name = c;
      clip.length = 1;
      clip.loop = true;
      a->AddClip(clip);
    }
    S* s = go->AddComponent<S>();
    s->InitData(StaffData{}, {"idle1", "idle2"});
    piece->GetComponent<Equipment>()->Staff = s;
    // Invoked after Staff is set, so listeners find the new member on the piece.
    piece->GetComponent<Equipment>()->StaffAction.Invoke();
    return s;
  }

  eng::World world_;
  DREquipment carRow_, roadRow_, threeRow_, gateRow_, chairRow_;
  MapPoint* points_ = nullptr;
  std::vector<SubjectTwo_Car*> twoCars_;
  std::vector<SubjectThree_Car*> threeCars_;
  std::vector<Student*> students_;
  int guid_ = 0;
};

// Both args run a fixed 200000 frames, about 6667 seconds of game time, so the busy and idle
// figures cover the same span.
void BM_CarGroundsFrame(benchmark::State& state) {
  const bool busy = state.range(0) != 0;
  CarGrounds grounds;
  long allocations = 0, frames = 0, busyCars = 0, framesAllocating = 0;
  for (auto _ : state) {
    if (busy) {
      // Boarding is left out of both the time and the allocation count: the counter is read after
      // it.
      state.PauseTiming();
      grounds.BoardFree();
      state.ResumeTiming();
    }
    const long before = g_allocations.load(std::memory_order_relaxed);
    grounds.Step();
    const long got = g_allocations.load(std::memory_order_relaxed) - before;
    allocations += got;
    // Adds at most 1 per frame: a frame with five allocations adds 5 to the total above and 1
    // here.
    framesAllocating += got > 0;
    ++frames;
    // Read after the step, so a car that finished within it counts as free.
    busyCars += grounds.Busy();
  }
  // Avoids a division by zero if no frame was run.
  const double n = static_cast<double>(frames ? frames : 1);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
  state.counters["frames allocating"] = static_cast<double>(framesAllocating) / n;
  state.counters["busy cars"] = static_cast<double>(busyCars) / n;
  state.counters["update list"] = static_cast<double>(grounds.UpdateList());
  state.SetLabel(busy ? "8 cars driving" : "every car parked");
}
// Long enough (a second or more) to read past the machine's slow and fast spells.
BENCHMARK(BM_CarGroundsFrame)->Arg(1)->Arg(0)->Iterations(200000);

}  // namespace
