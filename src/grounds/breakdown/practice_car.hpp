// What the practice cars of both car grounds share: the body and clips of the current level
// model, the indicator that rides on the body during a drive, the smoke of a drive, and the
// breakdown record with its broken look.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"
#include "grounds/common/ground.hpp"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace GF {

class Maintainer;
class MapPoint;

enum class BreadType : int { repair01 = 0, repair02, repair03, repair04, repair05, none };

struct BreakInfo {
  bool IsBreak = false;
  BreadType breadType = BreadType::none;
};

// The file an object was loaded from (objects made in code take their root's); empty if none.
std::string SourceFileOf(const eng::GameObject& object);
// Logs a load error naming the map points' file when the list does not hold the points a car
// ground needs; true when it does.
bool CheckCarPoints(const MapPoint& points, std::string_view list, size_t count, bool exactly);

class PracticeCar : public GroundStation {
 public:
  static inline const eng::Vec3 kEmojiOnBody{-0.055f, -0.01f, 0};
  static inline const eng::Vec3 kEmojiOnRoot{-1.45f, 2.75f, -1.25f};
  static inline const eng::Vec3 kSmokeAt{-0.072f, 0, -0.004f};

  std::vector<eng::Ref<eng::Animation>> _anim;
  float animSpeed = 1;
  eng::Ref<eng::GameObject> objEffect, objBody, objEmoji, objBreakCar, BreakEft, RepairEft;
  eng::Vec3 startPos;
  BreakInfo breakInfo;
  bool isWaitingRepair = false;
  bool isRepairing = false;
  float wudiTime = 0;

  // Units per second of the car's legs: 7.5 at level 1, 1.5 more per level.
  float DriveSpeed() const;
  void PlayAnim(const std::string& name);
  static constexpr float kCheckEvery = 8, kSlowCheckExtra = 1, kWudiAfterRepair = 180, kWrenchSwing = 0.75f;
  static constexpr int kMaxBreakCount = 3;

  eng::TweenHandle repaireTween, timeCDTween;
  int _duration = 0;

  // Flags the car broken; it drives on until its drive ends.
  void ToBreak();
  // The broken look; calls the maintainers.
  void Break();
  // Starts a repair of that many seconds by that maintainer (or none).
  void Repairing(float duration, Maintainer* maintrainer);
  // Completes a running ring at once; nothing while none runs.
  void RepairByAds();
  float GetRepairTime() const { return static_cast<float>(_duration); }
  void Repaired();
  void SaveData() const;
  // The breakdown checks of a drive, by name.
  void StartBreakCheck();
  void StopBreakCheck();
  // A maintainer takes the car as its job.
  void TakeJob(Maintainer* maintrainer);
  bool RepairedBy(const Maintainer* maintrainer) const;
  // A maintainer taken off the job (replaced): the car goes back to the broken list.
  void CancelRepair();

  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;
  // The body ("cheshen") of the current level model.
  void FindBody();
  void EmojiOnBody();
  void EmojiOnRoot();
  void StartSmoke();
  void StopSmoke();
  virtual void LeveUpBefore();
  virtual void LevelUp();
  void OnDestroy() override;
  // Subject-two cars hold the ring until the repair guide was done once.
  virtual bool HoldsRingForGuide() const { return false; }

 private:
  eng::Routine DelayCheckIsBreak();
  eng::Routine HoldRing(float duration);
  void StartRing(float duration);
  void LoadBreak();
  // The indicator's parts: 0 broken icon, 1 ring, 2 wrench, 3 countdown.
  eng::GameObject* EmojiPart(int i) const;
  void ShowBrokenIndicator();
  void KillRepairTweens();
  void ShowModel(bool show);
  void ShowCountdown();

  eng::Ref<Maintainer> maintrainer_;
  bool guideAsked_ = false;
  eng::ObjectRef emojiRef_, breakCarRef_, breakEftRef_, repairEftRef_;
};

}  // namespace GF
