// The practical-operation ground of map 3: four students form a group, each walks to its own
// vehicle and vanishes into it, and the four vehicles start their joint exercise together once
// the last member is inside. The ground opens for the next group when the last member is done.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animation_event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "grounds/common/ground.hpp"
#include "grounds/machines/machine_ground.hpp"
#include "simulation/campus/vehicle_body.hpp"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace GF {

// The machine kind a practical vehicle plays; it chooses the clip's events.
enum class CarType : int { YLJ = 0, WJJ = 1, ZTC = 2, ZZJ = 3 };

class Shicao_che;

class S3SC : public Ground, public CabinetCrew {
 public:
  static constexpr size_t kGroupSize = 4;
  static inline S3SC* Instance = nullptr;
  std::vector<eng::Ref<Shicao_che>> _Ches;  // scene order, inactive ones included
  std::vector<eng::Ref<Student>> _Ready;     // the group, in joining order
  bool _isWork = false;
  int ReadyCount = 0;

  S3SC();
  // The group rule: join (and start at four), else a queue place; false when neither.
  bool DoWork(Student& student) { return Place(student); }
  // A member is inside its vehicle (or was counted so); at four every vehicle runs.
  void Ready();
  bool AnyBusy() const;
  bool IsMember(const Student* student) const;

  // Joining and the start of a full group; a vehicle is never taken by the station test.
  bool StationTest(Student& student) override;
  bool QueueingStep(Student& student) override;
  void OnIdleCheck() override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;

 private:
  // Members gone or no longer on their way to or waiting at the ground leave the group.
  void PruneReady();
  void StartGroup();
  bool warned_ = false;
};

class Shicao_che : public GroundStation, public VehicleBody {
 public:
  static constexpr const char* kClip = "shicao";
  CarType m_CarType = CarType::YLJ;
  eng::Vec3 Offset;
  eng::Ref<Student> _student;
  std::vector<eng::Ref<eng::Animation>> _anims;
  float animTime = 0;
  eng::Ref<eng::GameObject> objBody;
  eng::Ref<eng::GameObject> objEffect;
  std::array<eng::Ref<eng::GameObject>, 2> objTerils;

  // Busy, the member's do state and the walk to the use point.
  void Use(Student& student);
  // The arrival callback: only for its own member still in the do state.
  void Ready(Student& student);
  // The run start (nothing for a member counted without a run).
  void DoWork();
  void LoadEft();
  void PlayAnim(float speed, const std::string& clipName);
  void AddEvent();
  void LevelUp();

  eng::Vec3 Target() const override;
  eng::GameObject* BodyObject() const override { return objBody.Get(); }
  int BodyOrder() const override { return 7; }

  // Template fields: "m_CarType" (YLJ, WJJ, ZTC, ZZJ or 0-3) and "Offset".
  void ReadFields(const eng::Json& j);

 protected:
  void Start() override;

 private:
  eng::Routine WatchWalk(eng::Ref<Student> student);
  eng::Routine Wait2Complete(eng::Ref<Student> student, float seconds);
  void Complete(const eng::Ref<Student>& student);
  // A member lost on its way: the vehicle is free, counted ready without a run, and announced.
  void Forfeit(const eng::Ref<Student>& student);
  void FindBody();
  S3SC* Ground() const;
  eng::RoutineHandle watch_;
  bool arrived_ = false, skipRun_ = false;
};

// The practical vehicles' effects: "drag" and "put" for an excavator, "put2" for a muck truck.
class ShicaoEvent : public eng::Component, public eng::AnimationEventReceiver {
 public:
  CarType m_CarType = CarType::YLJ;
  eng::Ref<eng::GameObject> objEffect;
  eng::Ref<eng::GameObject> Node;

  void ShowEft(int id);
  void HideEft();
  bool OnAnimationEvent(const std::string& name, const eng::AnimationEventArg& arg) override;
  // Template fields: "m_CarType" and "Node" (optional; else the child "cheshen").
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;

 private:
  eng::ObjectRef nodeRef_;
};

}  // namespace GF
