// The map-3 machine grounds (road roller, excavator, muck truck, loader): a student walks to a
// free machine and vanishes into it for the service time while the work clip, stretched to that
// time, plays; instructors at the tool cabinets patrol while any machine runs. One mechanism for
// the four, each built from its traits row; the clip events call the effect receivers on the
// machines' models.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "grounds/common/ground.hpp"
#include "simulation/campus/vehicle_body.hpp"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace GF {

class S3_Gongjugui;

// One clip event a machine adds to its work clip.
struct MachineClipEvent {
  float time;
  std::string_view handler;
  bool guidArgument;  // the machine's GUID as text
};

// What differs between the four machines.
struct MachineTraits {
  std::string_view ground;  // the ground's row in kGrounds
  std::string_view clip;
  int bodyOrder;            // place in VehicleBody::kClassOrder
  std::array<MachineClipEvent, 4> events;
  int eventCount;
};

// The tool cabinets of a map-3 ground, told to work at every run start and to idle when no
// station of the ground is busy.
class CabinetCrew {
 public:
  std::vector<eng::Ref<S3_Gongjugui>> _gongjugui;  // scene order, inactive ones included

  void CollectCabinets(eng::GameObject& ground);
  // Every cabinet's Work.
  void StaffWork();
  // Every staffed cabinet's staff idles.
  void IdleStaff();
};

// A shown-again student after a hidden run, or one the guard frees mid-run.
void ShowHidden(Student& student);

class MachineGround : public Ground, public CabinetCrew {
 public:
  MachineGround(const FacilityDescription& description, const MachineTraits& traits)
      : Ground(description), traits(traits) {}
  const MachineTraits& traits;
  std::vector<eng::Ref<class Machine>> machines;  // scene order, inactive ones included

  // Station choice: the first built, free machine, else a queue place.
  bool DoWork(Student& student) { return Place(student); }
  bool AnyBusy() const;

  void OnIdleCheck() override;
  void ReleaseHeld(Student& student) override;

 protected:
  void Collect() override;
};

// A machine: the student's use point, the stretched work clip, the hidden run and its end.
class Machine : public GroundStation, public VehicleBody {
 public:
  explicit Machine(const MachineTraits& traits) : traits(traits) {}
  const MachineTraits& traits;
  std::vector<eng::Ref<eng::Animation>> _anims;  // every model, inactive ones included
  float animTime = 0;                            // the work clip's length, read once
  eng::Ref<eng::GameObject> objBody;

  // The clip on every live model at that speed (not above 0: the speed stays as it is).
  void PlayAnim(float speed, const std::string& clipName);
  void AddEvent();
  void LevelUp();

  eng::Vec3 Target() const override;
  eng::GameObject* BodyObject() const override { return objBody.Get(); }
  int BodyOrder() const override { return traits.bodyOrder; }

 protected:
  void Start() override;
  // Cabinets to work, the student hidden, the clip stretched over the service time, the run.
  void ServiceStart(Student& student) override;
  // The use point's offset from the machine.
  virtual eng::Vec3 UseOffset() const;

 private:
  eng::Routine Wait2Complete(eng::Ref<Student> student, float seconds);
  void Complete(const eng::Ref<Student>& student);
  void FindBody();
};

template <class Self>
class MachineGroundOf : public MachineGround {
 public:
  static inline Self* Instance = nullptr;
  using MachineGround::MachineGround;

 protected:
  void Start() override {
    Instance = static_cast<Self*>(this);
    MachineGround::Start();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
    MachineGround::OnDestroy();
  }
};

class S3YLJ : public MachineGroundOf<S3YLJ> {
 public:
  S3YLJ();
  std::vector<eng::Ref<Machine>>& _yalujis = machines;
};
class S3WJJ : public MachineGroundOf<S3WJJ> {
 public:
  S3WJJ();
  std::vector<eng::Ref<Machine>>& _wajueji = machines;
};
class S3ZTC : public MachineGroundOf<S3ZTC> {
 public:
  S3ZTC();
  std::vector<eng::Ref<Machine>>& _ZhangtuChes = machines;
};
class S3ZZJ : public MachineGroundOf<S3ZZJ> {
 public:
  S3ZZJ();
  std::vector<eng::Ref<Machine>>& _Zhuangzaijis = machines;
};

class Yaluji_Yaluji : public Machine {
 public:
  Yaluji_Yaluji();
};
class Wajueji_Wajueji : public Machine {
 public:
  float offsetX = 0;
  Wajueji_Wajueji();
  // Template field: "offsetX", the z of the use point.
  void ReadFields(const eng::Json& j);

 protected:
  eng::Vec3 UseOffset() const override;
};
class Zhangtuche_ZhangtuChe : public Machine {
 public:
  Zhangtuche_ZhangtuChe();
};
class Zhangzaiji_Zhuangzaiji : public Machine {
 public:
  Zhangzaiji_Zhuangzaiji();
};

// ---- effect receivers on the machines' models ---------------------------------------------------

// One effect under "cheshen", made at the first show and reused; the hide handler deactivates it.
class MachineEffectReceiver : public eng::Component, public eng::AnimationEventReceiver {
 public:
  MachineEffectReceiver(std::string_view showHandler, std::string_view effect, eng::Vec3 local)
      : showHandler_(showHandler), effect_(effect), local_(local) {}
  eng::Ref<eng::GameObject> objEffect;
  eng::Ref<eng::GameObject> Node;

  void ShowEft();
  void HideEft();
  bool OnAnimationEvent(const std::string& name, const eng::AnimationEventArg& arg) override;

 protected:
  void Start() override;

 private:
  std::string_view showHandler_, effect_;
  eng::Vec3 local_;
};

class YalujiEvent : public MachineEffectReceiver {
 public:
  YalujiEvent() : MachineEffectReceiver("ShowEft", "dust", {-1, 8, 0}) {}
};
class ZhangtucheEvent : public MachineEffectReceiver {
 public:
  ZhangtucheEvent() : MachineEffectReceiver("Put", "put2", {-7, 10, 0}) {}
  void Put() { ShowEft(); }
};
class ZhangzaijiEvent : public MachineEffectReceiver {
 public:
  ZhangzaijiEvent() : MachineEffectReceiver("ShowEft", "dust", {-2, 7, 0}) {}
};

// The excavator's drag and put effects, only for events that carry its own machine's GUID.
class WajuejiEvent : public eng::Component, public eng::AnimationEventReceiver {
 public:
  static constexpr float kPutSeconds = 5;
  eng::Ref<eng::GameObject> objDrag;
  eng::Ref<eng::GameObject> EftNode;

  void Drag(const std::string& text);
  void Put(const std::string& text);
  bool OnAnimationEvent(const std::string& name, const eng::AnimationEventArg& arg) override;
  // Template field: "EftNode", the attachment point.
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;

 private:
  bool Mine(const std::string& text) const;
  eng::ObjectRef nodeRef_;
};

}  // namespace GF
