// The theory classroom of map 3: a lectern whose teacher must be present and chairs whose seats
// are the stations; every new student of the map takes one lesson there first.
#pragma once
#include "engine/core/component.hpp"
#include "simulation/facilities/facility.hpp"
#include "simulation/facilities/facility_rows.hpp"

namespace GF {

class Lilun_Platform : public eng::Component {
 public:
  Equipment* data = nullptr;
  Staff* Teacher() const;

 protected:
  void Awake() override;
};

class Lilun : public Facility {
 public:
  static inline Lilun* Instance = nullptr;

  Lilun() : Facility(kTheory) {}
  eng::Ref<Lilun_Platform> m_Platform;

  // The arrival and registration's hand-off: a seat when the teacher is there and one is free,
  // else the student is sent on at once.
  void DoTheory(Student& student);
  void Do(Student& student) override { DoTheory(student); }
  // The teacher idles when no seat holds a student.
  void Check();
  Staff* Teacher() const;

  void OnSeated(Student& student, FacilitySeat& seat) override;
  // A lesson whose student is gone frees its seat (done by the kit) and checks the room only.
  void OnAbandoned(Student*) override { Check(); }
  std::vector<std::string> ListNotificationInterests() override { return {}; }

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;
};

class Lilun_Chair : public FacilitySeat {
 public:
  // The lesson: the teacher is taken once; its time and fee pass through that teacher only.
  void StartLesson(Student& student);
  float LessonTime(const Staff* teacher) const;
  float LessonGain(const Staff* teacher) const;

 private:
  eng::Routine Wait4Over(eng::Ref<Student> student);
};

}  // namespace GF
