/*
 * Moves a coach between its post and three teaching stops with two named coroutines, pacing and
 * walking back, where starting one stops the other. Start must run first, as it records the post
 * that both measure from. isWork is set by Work and cleared only when the walk back has ended,
 * which is why Work has no effect until then.
 */
#include "grounds/computers/coaches.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "framework/startup/client.hpp"

namespace GF {

void PlatformCoach::Start() {
  Staff::Start();
  bornPos = transform().Position();
  isInit = true;
}

void PlatformCoach::PlayIdleAnim() {
  // Until Start has run bornPos is not the post, so there is nowhere to walk back to.
  if (!isInit) return Staff::PlayIdleAnim();
  StopCoroutine("ChangePos");
  StopCoroutine("Back2Table");
  StartCoroutine("Back2Table", Back2Table());
}

void PlatformCoach::Work() {
  if (isWork) return;
  isWork = true;
  Staff::Work();
  StopCoroutine("ChangePos");
  StartCoroutine("ChangePos", ChangePos());
  StopCoroutine("Back2Table");
}

void PlatformCoach::Walk(eng::Vec3 target, float seconds) {
  path = {transform().Position(), target};
  eng::PathOptions options;
  options.type = eng::PathType::Linear;
  options.faceAlongPath = true;
  eng::Tweens::Path(transform(), {path[0], path[1]}, seconds, options).SetEase(eng::Ease::Linear);
  PlayClip("walk");
}

eng::Routine PlatformCoach::ChangePos() {
  // Restarting by looping keeps the one name, so a stop by name always ends the pacing.
  for (;;) {
    const std::array<eng::Vec3, 3> at = Offsets();
    eng::Tweens::Kill(&transform());
    // Later rounds keep one pace: 5 units in 1 second, 10 in 2, then 5 in 1. Each wait is 0.01 s
    // longer than its walk, so the turn and the teaching clip come after the arrival.
    Walk(bornPos + at[0], 1);
    co_await eng::WaitSeconds(1.01f);
    transform().SetLocalEulerAngles({0, 0, 0});
    PlayClip("teach");
    co_await eng::WaitSeconds(kTeachSeconds);
    Walk(bornPos + at[1], 2);
    co_await eng::WaitSeconds(2.01f);
    transform().SetLocalEulerAngles({0, 0, 0});
    PlayClip("teach");
    co_await eng::WaitSeconds(kTeachSeconds);
    Walk(bornPos + at[2], 1);
    co_await eng::WaitSeconds(1.01f);
  }
}

eng::Routine PlatformCoach::Back2Table() {
  eng::Tweens::Kill(&transform());
  Walk(bornPos, 1);
  co_await eng::WaitSeconds(1.01f);
  Staff::PlayIdleAnim();
  isWork = false;
  transform().SetLocalEulerAngles({0, 0, 0});
}

std::array<eng::Vec3, 3> Coach4One::Offsets() const {
  const float dx = Client::SceneIndex != 0 ? 5.0f : 2.5f;
  return {eng::Vec3{dx, 0.1f, -5}, eng::Vec3{dx, 0.1f, 5}, eng::Vec3{dx, 0.1f, 0}};
}

std::array<eng::Vec3, 3> Cocah4Four::Offsets() const {
  return {eng::Vec3{-5, 0.1f, -2.5f}, eng::Vec3{5, 0.1f, -2.5f}, eng::Vec3{0, 0.1f, -2.5f}};
}

}  // namespace GF
