// The platform coaches of the study grounds: while a computer is in use they pace a line beside
// their post and teach; told to idle they walk straight back and idle there.
#pragma once
#include <array>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "simulation/staff/staff.hpp"

namespace GF {

class PlatformCoach : public Staff {
 public:
  static constexpr float kTeachSeconds = 3.267f;

  eng::Vec3 bornPos;
  std::array<eng::Vec3, 2> path;
  bool isWork = false;
  bool isInit = false;

  // Before start the plain idle cycle (the hiring set-up calls it); then the walk back.
  void PlayIdleAnim() override;
  // Starts pacing; ignored while pacing or walking back.
  void Work() override;

 protected:
  void Start() override;
  // The three pacing targets, relative to the post.
  virtual std::array<eng::Vec3, 3> Offsets() const = 0;

 private:
  eng::Routine ChangePos();
  eng::Routine Back2Table();
  void Walk(eng::Vec3 target, float seconds);
};

class Coach4One : public PlatformCoach {
 protected:
  std::array<eng::Vec3, 3> Offsets() const override;
};

class Cocah4Four : public PlatformCoach {
 protected:
  std::array<eng::Vec3, 3> Offsets() const override;
};

}  // namespace GF
