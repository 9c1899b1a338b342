// A map-3 ground on the ground fixture: machines (or practical vehicles) with a model each (the
// work clip, "cheshen", the clip's effect receiver), tool cabinets with patrol points, queue
// places, nav spokes to every use point, and the effect templates of the grounds' fixtures.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "framework/media/asset_manager.hpp"
#include "grounds/machines/cabinets.hpp"
#include "grounds/machines/machine_ground.hpp"
#include "grounds/machines/practical_ground.hpp"
#include "ground_fixture.hpp"

namespace GF::groundtest {

// Hears the map-3 completions: the body, and whether its station was free at that moment.
class MachineSpy : public ComponentEx {
 public:
  std::vector<Equipment*> stations;
  struct Heard {
    std::string name;
    Student* student;
    bool anyBusy;
    State state;
  };
  std::vector<Heard> heard;
  std::vector<std::string> ListNotificationInterests() override {
    return {MSG::YLJComplete, MSG::WJJComplete, MSG::ZTCComplete, MSG::ZZJComplete, MSG::SCComplete};
  }
  void HandleNotification(const MVC::INotification& n) override {
    const eng::Ref<Student>* s = n.BodyIf<eng::Ref<Student>>();
    bool busy = false;
    for (Equipment* e : stations) busy = busy || e->IsWork;
    Student* st = s ? s->Get() : nullptr;
    heard.push_back({n.Name(), st, busy, st ? st->curState : State::Npc});
  }
};

// Records the clip events that reach a model, with the game time they fired at.
class EventSpy : public eng::Component, public eng::AnimationEventReceiver {
 public:
  std::vector<std::pair<std::string, double>> fired;
  bool OnAnimationEvent(const std::string& name, const eng::AnimationEventArg&) override {
    fired.emplace_back(name, world().clock().time);
    return false;
  }
};

inline constexpr float kMachineZ = 20, kCabinetZ = 30;

struct MachineCase {
  const GroundRow* row;
  const char* clip;
  int skillProperty;
};

class MachineGroundTest : public GroundTest {
 protected:
  void SetUp() override {
    GroundTest::SetUp();
    AssetManager::Instance().InitWithRoot(std::string(GAME_TEST_DIR) + "/fixtures/AssetBundle/Android/");
    cabinetRow.ParseDataRow(
        "\t46\tM3yalujichangdi_gongjugui\tr\t5\tt#d\t\t\t\t0,0,1\t0,180,0\tidle1#idle2\tM3YLJjiaolian\t\t\t\t5#14\t1500\t"
        "5:5+11:5+12:5+13:5+14:5",
        {});
  }

  // The machine row with a service time of that many seconds at level 1.
  void MachineRow(int seconds) {
    machineRow.ParseDataRow("\t45\tM3yalujichangdi_yaluji\tr\t5\tt#d\t10,0.35,0\t0,0,0\t\t0,0,0\t0,0,0\tidle1#idle2\t0\t\t\t\t"
                            "5#8#11#12#13#14\t3000\t5:45+8:" +
                                std::to_string(seconds) + "+11:15+12:15+13:15+14:15",
                            {});
  }

  // The nav graph of the ground fixture with spokes to the use points and the patrol points.
  void Spokes(const std::vector<eng::Vec3>& points) {
    auto g = Grounds();
    int id = 100;
    for (eng::Vec3 p : points) {
      g->AddNode(id, p, 2);
      g->AddEdge(7, id);
      ++id;
    }
    world->Service<eng::NavigationService>().SetGraph("Launcher", g);
  }

  // A model under the piece: the clip (of that length), "cheshen", and a receiver of type R.
  template <class R>
  eng::GameObject* Model(eng::Component* piece, const std::string& clip, float length, bool active) {
    eng::GameObject* model = world->CreateObject("model");
    model->transform().SetParent(&piece->transform(), false);
    world->CreateObject("cheshen")->transform().SetParent(&model->transform(), false);
    eng::Animation* a = model->AddComponent<eng::Animation>();
    eng::AnimationClip c;
    c.name = clip;
    c.length = length;
    a->AddClip(c);
    if constexpr (!std::is_void_v<R>) model->AddComponent<R>();
    model->SetActive(active);
    return model;
  }

  // A machine ground of the row: machines at the given levels, places, one cabinet with three
  // patrol points (staffed by an instructor unless told not to).
  template <class G, class M, class R>
  G* BuildMachines(const MachineCase& mc, std::vector<int> levels, int places, int seconds = 15,
                   float clipLength = 12) {
    MachineRow(seconds);
    Shell(*mc.row, places);
    std::vector<eng::Vec3> spokes;
    machine.clear();
    models.clear();
    for (size_t i = 0; i < levels.size(); ++i) {
      M* m = Piece<M>("m" + std::to_string(i), machineRow, {-10.0f * static_cast<float>(i), 0, kMachineZ});
      if constexpr (std::is_same_v<M, Wajueji_Wajueji>) m->offsetX = 4;
      eng::GameObject* model = Model<R>(m, mc.clip, clipLength, true);
      models.push_back(model);
      if constexpr (std::is_same_v<R, WajuejiEvent>)
        model->GetComponent<WajuejiEvent>()->EftNode = &model->transform().Find("cheshen")->gameObject();
      Eq(m)->ObjCur = model;
      Eq(m)->Level = levels[i];
      machine.push_back(m);
      eng::Vec3 use = mc.row->approach;
      if constexpr (std::is_same_v<M, Wajueji_Wajueji>) use.z = m->offsetX;
      spokes.push_back(m->transform().Position() + use);
    }
    cabinet = Piece<S3_Gongjugui>("gongjugui", cabinetRow, {12, 0, kCabinetZ});
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* p = world->CreateObject("P" + std::to_string(i));
      p->transform().SetPosition({12.0f - 4 * i, 0, kCabinetZ - 4});
      cabinet->transMovePos.emplace_back(p);
    }
    for (Machine* m : machine) Eq(m)->SetLinkData(*Eq(cabinet));
    Spokes(spokes);
    G* g = ground->AddComponent<G>();
    machineGround = g;
    world->Step(1.0 / 30);
    return g;
  }

  // The practical ground: vehicles of the given types (YLJ, WJJ, ZTC, ZZJ by default) at level 1,
  // each with a 36 s "shicao" model and its receiver, places, one cabinet with patrol points.
  S3SC* BuildPractical(int places, std::vector<CarType> types = {CarType::YLJ, CarType::WJJ, CarType::ZTC, CarType::ZZJ},
                       int seconds = 15) {
    MachineRow(seconds);
    Shell(kGrounds[10], places);
    std::vector<eng::Vec3> spokes;
    cars.clear();
    models.clear();
    for (size_t i = 0; i < types.size(); ++i) {
      Shicao_che* c = Piece<Shicao_che>("car" + std::to_string(i), machineRow, {-8.0f * static_cast<float>(i), 0, kMachineZ});
      c->Offset = {0, 0.35f, 4};
      eng::GameObject* model = Model<ShicaoEvent>(c, "shicao", 36, true);
      c->m_CarType = types[i];
      model->GetComponent<ShicaoEvent>()->m_CarType = types[i];
      models.push_back(model);
      Eq(c)->ObjCur = model;
      cars.push_back(c);
      spokes.push_back(c->transform().Position() + c->Offset);
    }
    cabinet = Piece<S3_Gongjugui>("gongjugui", cabinetRow, {12, 0, kCabinetZ});
    for (Shicao_che* c : cars) Eq(c)->SetLinkData(*Eq(cabinet));
    Spokes(spokes);
    S3SC* g = ground->AddComponent<S3SC>();
    practical = g;
    world->Step(1.0 / 30);
    return g;
  }

  S3Staff* Instructor(eng::Component* piece, std::vector<Buff> buffs = {}, const char* name = "zhidaoyuan1_1") {
    S3Staff* s = Hire<S3Staff>(piece, std::move(buffs), name);
    eng::AnimationClip command2;
    command2.name = "command2";
    command2.length = 1;
    command2.loop = true;
    s->GetComponent<eng::Animation>()->AddClip(command2);
    s->transform().SetLocalPosition({0, 0, 1});
    s->transform().SetLocalEulerAngles({0, 180, 0});
    return s;
  }

  bool Hidden(Student* s) { return !s->gameObject().ActiveSelf(); }

  DREquipment machineRow, cabinetRow;
  std::vector<Machine*> machine;
  std::vector<eng::GameObject*> models;
  S3_Gongjugui* cabinet = nullptr;
  MachineGround* machineGround = nullptr;
  std::vector<Shicao_che*> cars;
  S3SC* practical = nullptr;
};

}  // namespace GF::groundtest
