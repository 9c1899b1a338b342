/*
 * Sets up a staff member, applies its buffs and alternates its base idle clip with random others
 * until Work or Retire stops the cycle. InitData must come first, since it supplies the clips, the
 * animation and the buffs.
 */
#include "simulation/staff/staff.hpp"

#include <algorithm>

#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/tween.hpp"
#include "simulation/campus/map.hpp"

namespace GF {

void Staff::InitData(const StaffData& staffData, const std::vector<std::string>& anim) {
  m_IdleAnim = anim;
  if (Map::Instance) Map::Instance->Staffs.emplace_back(this);
  m_Anim = gameObject().GetComponentInChildren<eng::Animation>(true);
  PlayIdleAnim();
  SD = staffData;
  std::string name = gameObject().Name();
  // Removes the 7 characters of "(Clone)", then takes the part between the first two underscores:
  // "a_1_b(Clone)" gives "1" and Sex 1. Without an underscore Sex is 0.
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone, 7);
  const size_t us = name.find('_');
  std::string part = us == std::string::npos ? std::string() : name.substr(us + 1);
  part = part.substr(0, part.find('_'));
  SD.Sex = part == "1" ? 1 : 0;
}

float Staff::UseBuff(int id, float v, bool isAdd) const {
  for (const Buff& b : SD.Buffs) {
    if (b.Id != id) continue;
    // Matching buffs compound: 8 shrunk by 10 and then 20 percent becomes 7.2, then 5.76.
    const float d = v * b.Value / 100.0f;
    v = isAdd ? v + d : v - d;
  }
  return v;
}

void Staff::PlayClip(const std::string& clip) {
  if (eng::Animation* a = m_Anim.Get()) a->Play(clip);
}

void Staff::PlayIdleAnim() {
  // A cycle already running would be orphaned by a second one, and Work could not stop it.
  StopCoroutine(idleRoutine_);
  idleRoutine_ = {};
  if (m_IdleAnim.empty()) return;
  PlayClip(m_IdleAnim[0]);
  if (m_IdleAnim.size() < 2) return;
  // Starts at 1 because clip 0 is the base idle that plays between the others.
  const int k = eng::Random::Range(1, static_cast<int>(m_IdleAnim.size()));
  idleRoutine_ = StartCoroutine(ChangeIdleAnim(k));
}

eng::Routine Staff::ChangeIdleAnim(int k) {
  for (;;) {
    co_await eng::WaitSeconds(eng::Random::Range(5.0f, 10.0f));
    const std::string& clip = m_IdleAnim[static_cast<size_t>(k)];
    PlayClip(clip);
    eng::Animation* a = m_Anim.Get();
    co_await eng::WaitSeconds(a ? a->ClipLength(clip) : 0.0f);
    PlayClip(m_IdleAnim[0]);
    k = eng::Random::Range(1, static_cast<int>(m_IdleAnim.size()));
  }
}

void Staff::Work() {
  StopCoroutine(idleRoutine_);
  idleRoutine_ = {};
}

// The object is deactivated, not destroyed, so routines, invokes and tweens are stopped
// explicitly.
void Staff::Retire() {
  OnReplaced();
  StopAllCoroutines();
  idleRoutine_ = {};
  CancelInvoke();
  eng::Tweens::Kill(&transform());
  eng::Tweens::Kill(&gameObject());
  DestoryMediator();
  gameObject().SetActive(false);
}

void Receptionist::Work() {
  Staff::Work();
  PlayClip("usepc2");
}

void SaleMan::Work() {
  Staff::Work();
  PlayClip("usesomething");
}

}  // namespace GF
