// The study-computer grounds: students sit at computers while the coach on the platform paces;
// without a coach nobody studies there. SubjectOne (maps 1 and 2) and SubjectFour (map 1).
#pragma once
#include <vector>

#include "engine/core/object.hpp"
#include "framework/hub/component_ex.hpp"
#include "grounds/common/ground.hpp"

namespace GF {

class Equipment;
class StudyComputer;

// The platform piece; its equipment's staff is the ground's coach.
class StudyPlatform : public ComponentEx {
 public:
  Equipment* data = nullptr;
  Staff* Coach() const;

 protected:
  void Start() override;
};

class StudyGround : public Ground {
 public:
  using Ground::Ground;
  eng::Ref<StudyPlatform> _platform;
  std::vector<eng::Ref<StudyComputer>> _computers;  // scene order, inactive ones included

  Staff* Coach() const { return _platform ? _platform->Coach() : nullptr; }
  bool AnyBusy() const;

  // No coach: the student turns to the way out at once, still listed, unpaid.
  bool GroundTest(Student& student) override;
  void OnPlacement(Student& student) override;
  void OnIdleCheck() override;
  int BubbleArgument(const Student& student) const override;

 protected:
  void Collect() override;
};

class StudyComputer : public GroundStation {
 protected:
  // "usepc1", the ring, the seat, the study run.
  void ServiceStart(Student& student) override;
};

class SubjectOne : public StudyGround {
 public:
  static inline SubjectOne* Instance = nullptr;
  SubjectOne();
  bool DoSubjectOne(Student& student) { return Place(student); }

 protected:
  void Start() override;
  void OnDestroy() override;
};

class SubjectFour : public StudyGround {
 public:
  static inline SubjectFour* Instance = nullptr;
  SubjectFour();
  bool DoSubjectFour(Student& student) { return Place(student); }

 protected:
  void Start() override;
  void OnDestroy() override;
};

class SubjectOne_Computer : public StudyComputer {};
// Plays its clip after the seat instead of before the ring.
class SubjectFour_Computer : public StudyComputer {
 protected:
  void ServiceStart(Student& student) override;
};
class SubjectOne_Platform : public StudyPlatform {};
class SubjectFour_Platform : public StudyPlatform {};

}  // namespace GF
