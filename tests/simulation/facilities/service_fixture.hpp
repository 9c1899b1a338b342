// A room behind the student fixture's door with a fine interior grid, where a test builds one
// service facility from equipment rows of its own: pieces under the building, queue places along
// z 8 from x 4, students of either sex, and staff with buffs.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/dr_equipment.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"
#include "../students/student_fixture.hpp"

namespace GF::servicetest {

// Street (mask 1), the door (0, 0, 5) on both graphs, and a 2 m grid inside from z 6 to 26.
inline std::shared_ptr<eng::NavGraph> Room() {
  auto g = std::make_shared<eng::NavGraph>();
  g->snapDistance = 1.5f;
  int id = 1;
  for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) g->AddNode(id++, {x, 0, 0}, 1);  // 1..5
  g->AddNode(6, {0, 0, 5}, 3);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}}) g->AddEdge(a, b);
  constexpr int kCols = 15, kRows = 11;  // x -14..14, z 6..26
  auto at = [](int c, int r) { return 100 + r * kCols + c; };
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      g->AddNode(at(c, r), {-14.0f + 2 * c, 0, 6.0f + 2 * r}, 2);
      if (c > 0) g->AddEdge(at(c - 1, r), at(c, r));
      if (r > 0) g->AddEdge(at(c, r - 1), at(c, r));
    }
  g->AddEdge(6, at(7, 0));
  return g;
}

// Clips the service facilities play, beyond the student fixture's.
inline constexpr const char* kServiceClips[] = {"walkandfood",   "siteat", "urinal",        "europeantoilet", "squattoilet",
                                                "wash",          "buyandchoise", "walkandbasket", "lie"};

class ServiceTest : public studenttest::StudentTest {
 protected:
  void SetUp() override {
    StudentTest::SetUp();
    world->Service<eng::NavigationService>().SetGraph("Launcher", Room());
  }

  // One row from its cells: places, rotations, properties per level ("5:20+8:10").
  static void Row(DREquipment& row, int id, const std::string& name, const std::string& pos, const std::string& rot,
                  const std::string& levels, const std::string& links = "") {
    ASSERT_TRUE(row.ParseDataRow("\t" + std::to_string(id) + "\t" + name + "\tr\t1\tt#d\t" + pos + "\t" + rot +
                                     "\tidle1\t0,0,0\t0,0,0\tidle1\t0\t\t" + links + "\t\t5#6#8\t0\t" + levels,
                                 {}));
  }

  // The building, named as its row, and the anchor list's way in and out at the door plus
  // places queue points along z 8 from x 4.
  eng::GameObject* House(const std::string& name, MapPoint::Points MapPoint::*list, int places) {
    MapPoint* mp = MapPoint::Instance;
    MapPoint::Points& l = mp->*list;
    const MapPoint::Points door = mp->ToiletPos;
    l.assign(door.begin(), door.begin() + 2);
    for (int i = 0; i < places; ++i) {
      eng::GameObject* q = world->CreateObject("Q" + std::to_string(i));
      q->transform().SetPosition({4.0f + 2 * i, 0, 8});
      l.emplace_back(q);
    }
    house = world->CreateObject(name);
    building = house->AddComponent<Building>();
    building->Level = 1;
    return house;
  }
  template <class T>
  T* Piece(const DREquipment& row, eng::Vec3 at, int level = 1) {
    eng::GameObject* go = world->CreateObject(row.Name());
    go->transform().SetParent(&house->transform(), false);
    go->transform().SetPosition(at);
    Equipment* e = go->AddComponent<Equipment>();
    e->Data = &row;
    e->Level = level;
    e->m_Building = building;
    building->Equipments.emplace_back(e);
    return go->AddComponent<T>();
  }
  static Equipment* Eq(eng::Component* c) { return c->GetComponent<Equipment>(); }
  Staff* Hire(eng::Component* piece, std::vector<Buff> buffs) {
    eng::GameObject* go = world->CreateObject("staff");
    Staff* s = go->AddComponent<Staff>();
    s->SD.Buffs = std::move(buffs);
    Eq(piece)->Staff = s;
    return s;
  }
  // A student of the sex on the street at x, sent in with the way-in state.
  Student* Send(State wayIn, int sex = 1, float x = -10) {
    Student* s = Make(x, State::Npc);
    if (!s) return nullptr;
    auto* anim = s->GetComponent<eng::Animation>();
    for (const char* c : kServiceClips) {
      eng::AnimationClip clip;
      clip.name = c;
      clip.length = 1;
      clip.loop = true;
      anim->AddClip(clip);
    }
    s->data.Sex = sex;
    s->ChangeState(wayIn);
    return s;
  }
  bool WaitState(Student* s, State st, double seconds = 30) {
    eng::Ref<Student> r(s);
    return RunUntil([&] { return r && r->curState == st; }, seconds);
  }
  static std::string Clip(Student* s) {
    auto* a = s->GetComponent<eng::Animation>();
    return a ? a->CurrentClip() : "";
  }

  eng::GameObject* house = nullptr;
  Building* building = nullptr;
};

}  // namespace GF::servicetest
