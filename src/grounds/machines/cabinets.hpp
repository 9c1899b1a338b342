// The tool cabinets of the map-3 grounds and their instructors: while a ground works, each
// cabinet's instructor patrols the cabinet's points (or teaches at its desk when it has none);
// told to idle it walks the points back to its desk.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/staff/staff.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class Equipment;

class S3Staff : public Staff {
 public:
  static constexpr float kWalkSeconds = 10, kWalkWait = 10.01f, kCommandSeconds = 3.267f;

  eng::Vec3 bornPos, rotate;
  bool isInit = false;
  std::vector<eng::Vec3> path;
  bool _isWork = false;
  std::vector<eng::Vec3> pos;

  // Starts teaching (no points) or patrolling; nothing while working.
  void DoWork(const std::vector<eng::Vec3>& points);
  // Before its first frame the plain idle cycle; then, after a patrol, the walk back to the desk.
  void PlayIdleAnim() override;
  // One command clip drawn at random.
  void PlayAnim();

 protected:
  void Start() override;

 private:
  eng::Routine ChangePos();
  eng::Routine Back2Table();
  void WalkPath(std::vector<eng::Vec3> points);
};

class S3_Gongjugui : public ComponentEx {
 public:
  Equipment* data = nullptr;
  std::vector<eng::Ref<eng::GameObject>> transMovePos;

  // The cabinet's instructor, when it has one, starts working on the patrol points.
  void Work();
  // The hired staff, whatever its class; null when none.
  Staff* GetStaff() const;
  std::vector<eng::Vec3> Points() const;

  // Template field: "transMovePos", the object whose children are the patrol points (optional).
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;

 private:
  eng::ObjectRef pointsRef_;
  bool warned_ = false;
};

}  // namespace GF
