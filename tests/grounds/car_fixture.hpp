// The car grounds on the ground fixture: a subject-two ground with three roads and its cars, each
// car with a level model, a body, the drive clips and an indicator; roads laid straight out along
// +z from the first car so a leg's length is plain; nav spokes to every boarding point.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "grounds/breakdown/garage.hpp"
#include "grounds/manoeuvre/road_coach.hpp"
#include "grounds/road/subject_three.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "ground_fixture.hpp"

namespace GF::groundtest {

inline constexpr float kCarX = 30, kCarGap = 8, kCarZ = 20;
// Road points (x = the first car's, y 0): out at z 47 and 74, back from z 60.
inline constexpr float kRoadOut0 = 47, kRoadOut1 = 74, kRoadBack = 60;
// Subject three: cars along x at z 60 from x -60; the gate 45 units to the +x of the first car;
// the route runs on along +x.
inline constexpr float kThreeX = -60, kThreeZ = 60, kGateRun = 30;

class CarGroundTest : public GroundTest {
 protected:
  void SetUp() override {
    GroundTest::SetUp();
    carRow.ParseDataRow(
        "\t6\tM1kemu2_che\tc\t5\tt#d\t5,0.35,0\t0,-90,0\twalk\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t2#5\t"
        "2500#1200#4900#18000#62000\t2:15+5:90#2:25+5:130#2:37+5:180#2:52+5:250#2:70+5:340",
        {});
    threeRow.ParseDataRow(
        "\t7\tM1kemu3_che\tc\t5\tt#d\t0,0.35,-5\t0,0,0\twalk\t1.5,0,3\t0,180,0\tidle1#idle2\tkesanjiaolian\t\t\t\t3#5#8\t"
        "6000#3000#11000#40000#130000\t3:15+5:150+8:40#3:25+5:210+8:36#3:37+5:290+8:30#3:52+5:390+8:28#3:70+5:520+8:25",
        {});
    gateRow.ParseDataRow(
        "\t8\tM1kemu3_ganzi\tg\t3\tt#d\t\t\t\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t8#3\t1000#4000#17000\t"
        "3:10+8:5#3:20+8:4#3:30+8:3",
        {});
    chairRow.ParseDataRow(
        "\t18\tM1weixiuchang_yizi\tc\t5\tt#d\t\t\t\t0,0,0\t0,0,0\tsitidle1\tweixiugong\t\t\t\t5#8\t"
        "2000#5000#17000#56000#170000\t5:200+8:120#5:80+8:75#5:120+8:60#5:170+8:45#5:230+8:30",
        {});
    roadRow.ParseDataRow(
        "\t5\tM1kemu2_daolu\tr\t5\tt#d\t\t\t\t-6,0,3\t0,150,0\tidle1\tkeerjiaolian\t\tM1kemu2_che\t\t2\t"
        "2000#1000#4200#16000#56000\t2:4#2:8#2:12#2:17#2:23",
        {});
  }

  std::shared_ptr<eng::NavGraph> CarGraph(int cars) {
    std::shared_ptr<eng::NavGraph> g = Grounds();
    int id = 100;
    for (int i = 0; i < cars; ++i) {
      g->AddNode(id, CarPos(i) + eng::Vec3{5, 0.35f, 0}, 2);
      g->AddEdge(7, id);
      g->AddNode(id + 50, CarPos(i), 3);  // a maintainer's way to the car
      g->AddEdge(7, id + 50);
      ++id;
    }
    AddSeat(*g);
    return g;
  }
  static inline const eng::Vec3 kSeat{40, 0, 10};
  static void AddSeat(eng::NavGraph& g) {
    g.AddNode(190, kSeat, 3);
    g.AddEdge(7, 190);
  }
  static eng::Vec3 CarPos(int i) { return {kCarX + kCarGap * static_cast<float>(i), 0, kCarZ}; }

  eng::GameObject* Point(const std::string& name, eng::Vec3 at) {
    eng::GameObject* p = world->CreateObject(name);
    p->transform().SetPosition(at);
    return p;
  }

  // The subject-two ground with its cars at level 1 and its three roads, not yet started.
  SubjectTwo* BuildTwo(int carCount, int places = 3) {
    world->Service<eng::NavigationService>().SetGraph("Launcher", CarGraph(carCount));
    Shell(kGrounds[3], places);
    MapPoint* mp = MapPoint::Instance;
    for (MapPoint::Points* list : {&mp->APathPos, &mp->BPathPos, &mp->CPathPos}) {
      list->clear();
      for (float z : {kRoadOut0, kRoadOut1, kRoadBack}) list->emplace_back(Point("road", {kCarX, 0, z}));
    }
    road.clear();
    road.push_back(Piece<SubjectTwo_OneRoad>("daolu0", roadRow, {-20, 0, 40}));
    road.push_back(Piece<SubjectTwo_TwoRoad>("daolu1", roadRow, {0, 0, 40}));
    road.push_back(Piece<SubjectTwo_ThreeRoad>("daolu2", roadRow, {20, 0, 40}));
    car.clear();
    for (int i = 0; i < carCount; ++i) car.push_back(Car<SubjectTwo_Car>("che" + std::to_string(i), carRow, CarPos(i)));
    return two = ground->AddComponent<SubjectTwo>();
  }

  template <class C>
  C* Car(const std::string& name, const DREquipment& row, eng::Vec3 at) {
    C* c = Piece<C>(name, row, at);
    eng::GameObject* model = world->CreateObject("model");
    model->transform().SetParent(&c->transform(), false);
    eng::GameObject* body = world->CreateObject("cheshen");
    body->transform().SetParent(&model->transform(), false);
    eng::Animation* a = body->AddComponent<eng::Animation>();
    for (const char* clip : {"start", "drive", "1", "2", "3", "4", "5-1", "5-2", "5-3"}) {
      eng::AnimationClip ac;
      ac.name = clip;
      ac.length = 2;
      a->AddClip(ac);
    }
    Eq(c)->ObjCur = model;
    eng::GameObject* emoji = world->CreateObject("objEmoji");
    emoji->transform().SetParent(&c->transform(), false);
    c->objEmoji = emoji;
    return c;
  }

  // A road coach hired on a road, announced as a hire is.
  Cocah4Two* RoadCoach(int roadIndex, std::vector<Buff> buffs = {}) {
    Cocah4Two* c = Hire<Cocah4Two>(road[static_cast<size_t>(roadIndex)], std::move(buffs), "jiaolianer1_1");
    Eq(road[static_cast<size_t>(roadIndex)])->StaffAction.Invoke();
    return c;
  }

  Student* ArriveTwo(float x = -10) { return Arrive(State::Go2SubjectTwo, x); }
  Student* ArriveThree(float x = -10) { return Arrive(State::Go2SubjectThree, x); }

  static eng::Vec3 ThreePos(int i) { return {kThreeX, 0, kThreeZ + 10.0f * static_cast<float>(i)}; }

  // The subject-three ground: cars at level 1 (a coach each unless told not), the gate with one
  // pole on each side and its ring, the gate point and a straight route.
  SubjectThree* BuildThree(int carCount, bool coached = true, int places = 3) {
    auto g = Grounds();
    int id = 200;
    for (int i = 0; i < carCount; ++i) {
      g->AddNode(id, ThreePos(i) + eng::Vec3{0, 0.35f, -5}, 2);
      g->AddEdge(7, id);
      g->AddNode(id + 50, ThreePos(i), 3);
      g->AddEdge(7, id + 50);
      ++id;
    }
    AddSeat(*g);
    world->Service<eng::NavigationService>().SetGraph("Launcher", g);
    Shell(kGrounds[4], places);
    MapPoint* mp = MapPoint::Instance;
    mp->OutPos = Point("OutPos", ThreePos(0) + eng::Vec3{kGateRun, 0, 0});
    mp->Path.clear();
    for (float dx : {20.0f, 40.0f}) mp->Path.emplace_back(Point("route", ThreePos(0) + eng::Vec3{kGateRun + dx, 0, 0}));
    pole = Piece<SubjectThree_Pole>("ganzi", gateRow, {-10, 0, 80});
    Eq(pole)->Level = 3;
    pole->objProgress = Point("progress", {});
    pole->objProgress->transform().SetParent(&pole->transform(), false);
    eng::GameObject* ringObject = Point("ring", {});
    ringObject->transform().SetParent(&pole->objProgress->transform(), false);
    ringObject->AddComponent<eng::SpriteRenderer>();
    for (auto* list : {&pole->In, &pole->Out}) {
      eng::GameObject* p = Point("pole", {});
      p->transform().SetParent(&pole->transform(), false);
      list->emplace_back(p);
    }
    three.clear();
    coach3.clear();
    for (int i = 0; i < carCount; ++i) {
      SubjectThree_Car* c = Car<SubjectThree_Car>("sanche" + std::to_string(i), threeRow, ThreePos(i));
      three.push_back(c);
      if (coached) coach3.push_back(Hire<Cocah4Three>(c, {}, "jiaoliansan1_1"));
    }
    return ground3 = ground->AddComponent<SubjectThree>();
  }

  // The garage building with its chair at level 1, and a maintainer seated on the chair.
  Maintainer* BuildGarage(int garageLevel = 1, std::vector<Buff> buffs = {}) {
    eng::GameObject* g = world->CreateObject("M1weixiuchang");
    garage = g->AddComponent<Building>();
    g->AddComponent<Carage>();
    garage->Level = garageLevel;
    eng::GameObject* chairObject = world->CreateObject("yizi");
    chairObject->transform().SetParent(&g->transform(), false);
    chairObject->transform().SetPosition(kSeat);
    Equipment* e = chairObject->AddComponent<Equipment>();
    e->Data = &chairRow;
    e->Level = 1;
    e->GUID = "yizi";
    e->m_Building = garage;
    garage->Equipments.emplace_back(e);
    chair = chairObject->AddComponent<Carage_Chair>();
    return HireMaintainer(chairObject, std::move(buffs));
  }
  Maintainer* HireMaintainer(eng::GameObject* seat, std::vector<Buff> buffs = {}) {
    eng::GameObject* go = world->CreateObject("weixiugong1_1");
    go->transform().SetParent(&seat->transform(), false);
    eng::Animation* a = go->AddComponent<eng::Animation>();
    for (const char* c : {"runandtool", "idle1", "repair", "sitidle1"}) {
      eng::AnimationClip clip;
      clip.name = c;
      clip.length = 1;
      clip.loop = true;
      a->AddClip(clip);
    }
    auto* agent = go->AddComponent<eng::NavAgent>();
    agent->graphMask = 3;
    agent->speed = 5;
    Maintainer* m = go->AddComponent<Maintainer>();
    StaffData d;
    d.Buffs = std::move(buffs);
    m->InitData(d, {"sitidle1"});
    seat->GetComponent<Equipment>()->Staff = m;
    return m;
  }

  DREquipment threeRow, gateRow, chairRow;
  SubjectThree* ground3 = nullptr;
  SubjectThree_Pole* pole = nullptr;
  std::vector<SubjectThree_Car*> three;
  std::vector<Cocah4Three*> coach3;
  Building* garage = nullptr;
  Carage_Chair* chair = nullptr;

  DREquipment carRow, roadRow;
  SubjectTwo* two = nullptr;
  std::vector<SubjectTwoRoad*> road;
  std::vector<SubjectTwo_Car*> car;
};

}  // namespace GF::groundtest
