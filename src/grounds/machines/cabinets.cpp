/*
 * Sends instructors along the points of their tool cabinets. The cabinet resolves its points in
 * Awake; Work reads their current positions and hands them to DoWork, which keeps them in pos for
 * both the patrol and the walk back. The two walks are named coroutines, so each can be stopped
 * when the other starts, and both need the desk position and rotation recorded in Start.
 */
#include "grounds/machines/cabinets.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "simulation/campus/equipment.hpp"

namespace GF {

// ---- instructor -------------------------------------------------------------------------------

void S3Staff::Start() {
  Staff::Start();
  bornPos = transform().Position();
  rotate = transform().EulerAngles();
  isInit = true;
}

void S3Staff::DoWork(const std::vector<eng::Vec3>& points) {
  // Points given during a patrol are dropped, so pos does not change under the running walk.
  if (_isWork) return;
  pos = points;
  _isWork = true;
  Staff::Work();
  if (pos.empty()) {
    PlayClip("teach");
    return;
  }
  StopCoroutine("ChangePos");
  StartCoroutine("ChangePos", ChangePos());
  StopCoroutine("Back2Table");
}

void S3Staff::PlayIdleAnim() {
  if (isInit) {
    // Cleared before the walk back, so DoWork is accepted during it and stops Back2Table.
    _isWork = false;
    if (!pos.empty()) {
      // One walk back at a time: a second idle call restarts it from where it stands.
      StopCoroutine("Back2Table");
      StartCoroutine("Back2Table", Back2Table());
      StopCoroutine("ChangePos");
      return;
    }
  }
  Staff::PlayIdleAnim();
}

void S3Staff::PlayAnim() {
  static const char* const kCommands[] = {"teach", "command1", "command2"};
  // The bound 3 must match the number of clips listed above.
  PlayClip(kCommands[eng::Random::Range(0, 3)]);
}

void S3Staff::WalkPath(std::vector<eng::Vec3> points) {
  path = std::move(points);
  eng::Tweens::Kill(&transform());
  eng::PathOptions options;
  options.type = eng::PathType::Linear;
  options.faceAlongPath = true;
  // The whole path takes kWalkSeconds however many points it has, so a longer patrol is walked
  // faster.
  eng::Tweens::Path(transform(), path, kWalkSeconds, options).SetEase(eng::Ease::Linear);
  PlayClip("walk");
}

eng::Routine S3Staff::ChangePos() {
  for (;;) {
    // With points A and B the way out is desk, A, B; reversing the same list gives B, A, desk, so
    // each round ends where the next begins.
    std::vector<eng::Vec3> out{bornPos};
    out.insert(out.end(), pos.begin(), pos.end());
    WalkPath(out);
    co_await eng::WaitSeconds(kWalkWait);
    transform().SetEulerAngles(rotate);
    PlayAnim();
    co_await eng::WaitSeconds(kCommandSeconds);
    std::reverse(out.begin(), out.end());
    WalkPath(out);
    co_await eng::WaitSeconds(kWalkWait);
    transform().SetEulerAngles(rotate);
    PlayAnim();
    co_await eng::WaitSeconds(kCommandSeconds);
  }
}

eng::Routine S3Staff::Back2Table() {
  // Starts from where the instructor stands, then takes the points from last to first: with A and
  // B it passes B, then A, then reaches the desk.
  std::vector<eng::Vec3> back{transform().Position()};
  back.insert(back.end(), pos.rbegin(), pos.rend());
  back.push_back(bornPos);
  WalkPath(back);
  co_await eng::WaitSeconds(kWalkWait);
  Staff::PlayIdleAnim();
  _isWork = false;
  transform().SetEulerAngles(rotate);
}

// ---- cabinet ----------------------------------------------------------------------------------

void S3_Gongjugui::ReadFields(const eng::Json& j) { pointsRef_ = eng::ReadObjectRef(j, "transMovePos"); }

void S3_Gongjugui::Awake() {
  ComponentEx::Awake();
  if (pointsRef_.Empty()) return;
  transMovePos.clear();
  for (eng::GameObject* p : eng::ResolveGroupRef(*this, pointsRef_, "transMovePos")) transMovePos.emplace_back(p);
}

void S3_Gongjugui::Start() { data = GetComponent<Equipment>(); }

Staff* S3_Gongjugui::GetStaff() const {
  const Equipment* e = data ? data : GetComponent<Equipment>();
  return e ? e->Staff.GetLive() : nullptr;
}

std::vector<eng::Vec3> S3_Gongjugui::Points() const {
  std::vector<eng::Vec3> points;
  // Positions are read at each call, so moved points count and destroyed ones are left out.
  for (const eng::Ref<eng::GameObject>& p : transMovePos)
    if (const eng::GameObject* go = p.Get()) points.push_back(go->transform().Position());
  return points;
}

void S3_Gongjugui::Work() {
  Staff* staff = GetStaff();
  if (!staff) return;
  if (auto* instructor = dynamic_cast<S3Staff*>(staff)) return instructor->DoWork(Points());
  // Work may be called for each student, so the warning is given once per cabinet.
  if (!warned_)
    eng::Log::Warning("cabinet " + (data ? data->GUID : gameObject().Path()) +
                      ": its staff is not an S3Staff; it does not patrol");
  warned_ = true;
}

}  // namespace GF
