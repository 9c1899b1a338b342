// Tweens: values animated over time through a getter and a setter, with eases, delays, loops,
// game or real time, callbacks, sequences and paths.
//
//   Tweens::Scale(panel.transform(), 1.0f, 0.25f).SetEase(Ease::OutBack);
//   TweenHandle walk = Tweens::Path(coach.transform(), {a, b}, 1.0f, {PathType::Linear, true})
//                          .SetEase(Ease::Linear)
//                          .OnComplete([] { ... });
//   walk.Kill();                                   // or Kill(true): jump to the end first
//   Tweens::Kill(coach.transform());               // every tween whose target is that transform
//   SequenceHandle s = Tweens::Sequence();
//   s.Append(Tweens::Scale(icon, 1.0f, 0.25f)).Join(Tweens::Move(icon, to, 0.7f))
//    .AppendInterval(0.1f).AppendCallback([] { ... });
//
// Rules:
// - A tween first moves in the tween phase of the frame it was made in (when made before that
//   phase) or of the next frame; nothing changes inside the call that made it. Its start value is
//   read when it starts, after its delay. The default ease is OutQuad (Linear for sequences).
// - Game time by default; SetUpdate(true) runs it in real time (also at time scale 0).
//   SetTimeScale multiplies its own clock and may be changed while it runs.
// - SetLoops(n, type) with n = -1 for endless. Yoyo plays every odd loop backwards along the same
//   curve; Incremental shifts each loop by the whole change. The delay comes once, before loop 1.
//   An endless loop of zero duration is refused (logged) and plays once.
// - SetSpeedBased(): the duration argument is a speed in units (or characters, or degrees) per
//   second; the duration is distance / speed, fixed when the tween starts.
// - Tweens of a transform have that transform as target and die with its object; SetTarget(obj)
//   on a generic tween does both too, SetLink(obj) only binds its life. Kill(target) and KillById
//   reach tweens that are not inside a sequence.
// - Callbacks: OnStart (after the delay), OnUpdate (after every change), OnStepComplete (end of
//   every loop), OnComplete (the end). Kill(true) and Complete() jump to the end and call
//   OnComplete; an endless tween completes at the end of its current loop.
// - Sequences: set a tween's options before appending it; once inside a sequence it is driven by
//   the sequence only (its own clock settings are ignored and it cannot be killed alone). Speed-based
//   and endless tweens cannot be nested (logged; played by duration, once). Completing a sequence
//   runs the callbacks it jumps over. Incremental loops of a sequence play as Restart.
// - Handles are weak: every call on a finished tween does nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ease.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Transform;
class TweenHandle;

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };

// What Kill(target) matches: an object, a component or a transform.
class TweenTarget {
 public:
  static constexpr int kMaxAliases = 2;
  TweenTarget() = default;
  TweenTarget(const Object* object) : key_(object), object_(object) {}
  TweenTarget(const Transform& transform);
  TweenTarget(const Transform* transform);
  // Kill through any of these reaches the tween too, e.g. a material's tweens through its
  // renderer and its object; at most kMaxAliases, a further one is ignored.
  TweenTarget& AlsoKilledBy(const Object* other);
  const void* Key() const { return key_; }
  const Object* LifeObject() const { return object_; }  // what the tween dies with
  const void* Alias(int i) const { return aliases_[i]; }

 private:
  const void* key_ = nullptr;
  const Object* object_ = nullptr;
  const void* aliases_[kMaxAliases] = {};
};

// Options shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenOptions {
 public:
  Self SetEase(Ease ease) const;
  Self SetEase(Ease ease, float overshootOrAmplitude) const;
  Self SetEase(Ease ease, float amplitude, float period) const;
  Self SetDelay(float seconds) const;
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1: endless
  Self SetUpdate(bool realTime) const;
  Self SetTimeScale(float scale) const;
  Self SetSpeedBased(bool speedBased = true) const;
  // The end value is added to the start value (rotations may then turn beyond 360 degrees).
  Self SetRelative(bool relative = true) const;
  Self SetTarget(TweenTarget target) const;
  Self SetLink(Object* owner) const;
  Self SetId(std::string id) const;
  Self OnStart(std::function<void()> fn) const;
  Self OnUpdate(std::function<void()> fn) const;
  Self OnStepComplete(std::function<void()> fn) const;
  Self OnComplete(std::function<void()> fn) const;

  bool IsActive() const;
  // Stops it where it is; with complete, jumps to the end first (OnComplete runs).
  void Kill(bool complete = false) const;
  void Complete() const;
  // Seconds of one loop (known once a speed-based tween has started); 0 when finished.
  float Duration() const;
  // Loops finished so far.
  int CompletedLoops() const;

 protected:
  TweenOptions() = default;
  explicit TweenOptions(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> Lock() const { return core_.lock(); }
  std::weak_ptr<detail::TweenCore> core_;
};

class TweenHandle : public TweenOptions<TweenHandle> {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : TweenOptions(std::move(core)) {}

 private:
  friend class SequenceHandle;
};

class SequenceHandle : public TweenOptions<SequenceHandle> {
 public:
  SequenceHandle() = default;
  // At the end of the sequence.
  SequenceHandle Append(const TweenHandle& tween) const;
  // At the start of the last appended or joined tween, playing alongside it.
  SequenceHandle Join(const TweenHandle& tween) const;
  SequenceHandle AppendInterval(float seconds) const;
  SequenceHandle AppendCallback(std::function<void()> fn) const;
  operator TweenHandle() const { return TweenHandle(core_); }

 private:
  friend struct Tweens;
  explicit SequenceHandle(std::weak_ptr<detail::TweenCore> core) : TweenOptions(std::move(core)) {}
};

struct PathOptions {
  PathType type = PathType::Linear;
  bool faceAlongPath = false;  // turn the object toward a point slightly ahead on the path
  float lookAhead = 0.01f;     // how far ahead, as a fraction of the whole path
};

// Factories; every tween runs in the current world.
struct Tweens {
  // Transforms (world or local position, single axes, Euler angles, scale).
  static TweenHandle Move(Transform& t, Vec3 to, float duration);
  static TweenHandle MoveX(Transform& t, float to, float duration);
  static TweenHandle MoveY(Transform& t, float to, float duration);
  static TweenHandle MoveZ(Transform& t, float to, float duration);
  static TweenHandle LocalMove(Transform& t, Vec3 to, float duration);
  static TweenHandle LocalMoveX(Transform& t, float to, float duration);
  static TweenHandle LocalMoveY(Transform& t, float to, float duration);
  static TweenHandle LocalMoveZ(Transform& t, float to, float duration);
  // Each axis takes the shorter way round unless SetRelative.
  static TweenHandle Rotate(Transform& t, Vec3 eulerTo, float duration);
  static TweenHandle LocalRotate(Transform& t, Vec3 eulerTo, float duration);
  static TweenHandle Scale(Transform& t, Vec3 to, float duration);
  static TweenHandle Scale(Transform& t, float to, float duration);
  static TweenHandle ScaleX(Transform& t, float to, float duration);
  static TweenHandle ScaleY(Transform& t, float to, float duration);
  static TweenHandle ScaleZ(Transform& t, float to, float duration);
  // From the current world position through the waypoints, 10 subdivisions per segment; with
  // SetSpeedBased the length is measured on those subdivisions.
  static TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathOptions options = {});

  // Any value through a getter and a setter (alpha, colour, fill, custom fields).
  // T is float, int, Vec2, Vec3 or Color; ints round halves away from zero.
  template <class T>
  static TweenHandle To(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                        T to, float duration);
  // A bare value from one number to another, handed to onValue at every step.
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
  static TweenHandle Value(int from, int to, float duration, std::function<void(int)> onValue);
  // Types text into set, character by character (UTF-8); rich-text tags such as <color=#fff>
  // are kept whole and do not count as characters.
  static TweenHandle Text(std::function<void(const std::string&)> set, std::string text, float duration);

  static SequenceHandle Sequence();

  // Kills the tweens of a target or with an id; returns how many.
  static int Kill(TweenTarget target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static size_t ActiveCount();
};

}  // namespace eng
