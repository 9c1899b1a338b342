// Inside of the tween library: the shared timeline of a tween (delay, loops, callbacks) and the
// value kinds that render a point of it. Game code uses tween.hpp.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tween.hpp"

namespace eng {
class GameObject;
}

namespace eng::detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings (fixed once the tween starts, except timeScale).
  float duration = 0;  // one loop; a speed while speedBased and not started
  float delay = 0;
  int loops = 1;       // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float easeParam1 = std::numeric_limits<float>::quiet_NaN();
  float easeParam2 = 0;
  bool realTime = false;
  float timeScale = 1;
  bool speedBased = false;
  bool relative = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
  const void* targetKey = nullptr;
  const void* targetAliases[TweenTarget::kMaxAliases] = {};
  Ref<Object> link;
  bool linked = false;
  // Set for a local pose tween, whose link is then this object: nothing shows while it is inactive.
  const GameObject* localPoseOf = nullptr;
  std::string id;

  // State.
  bool killed = false;
  bool completed = false;  // a top-level tween that reached its end
  bool nested = false;     // driven by a sequence
  double elapsed = 0;      // clock of a top-level tween, delay included

  bool Active() const { return !killed && !completed; }
  bool MatchesTarget(const void* key) const {
    if (key == targetKey) return true;
    for (const void* alias : targetAliases)
      if (alias && alias == key) return true;
    return false;
  }
  bool Started() const { return started_; }
  bool LinkDead() const { return linked && !link.Get(); }
  int CompletedLoops() const { return completedLoops_; }
  // Delay plus every loop; infinite when endless.
  double Span() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : delay + static_cast<double>(duration) * loops;
  }

  void Advance(double dt);
  // True when a step may move the clock alone: a started endless tween of a local pose whose
  // object is inactive and that calls nothing back. Its value depends on its clock only, so the
  // first step after the object shows again renders what every step would have.
  bool MayRunUnseen() const;
  void AdvanceUnseen(double dt);
  // Shows the point pos seconds after the tween began (delay included) and fires what it passes.
  void Seek(double pos);
  void CompleteNow();

 protected:
  // Reads start values; returns the distance a speed-based tween covers.
  virtual double Startup() { return 0; }
  // eased: eased progress within a loop (after yoyo); loopIndex counts from 0.
  virtual void Render(float eased, int loopIndex) = 0;

  bool DoStartup();
  void RenderPoint(int loopIndex, double fraction);

  bool started_ = false;
  bool finished_ = false;
  int completedLoops_ = 0;
  double lastPos_ = -1;
};

// Arithmetic of the value kinds.
inline float Blend(float a, float b, float t) { return a + (b - a) * t; }
inline int Blend(int a, int b, float t) {
  return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * static_cast<double>(t)));
}
inline Vec2 Blend(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 Blend(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, t); }
inline Color Blend(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

inline float Plus(float a, float b) { return a + b; }
inline int Plus(int a, int b) { return a + b; }
inline Vec2 Plus(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 Plus(Vec3 a, Vec3 b) { return a + b; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

inline float Minus(float a, float b) { return a - b; }
inline int Minus(int a, int b) { return a - b; }
inline Vec2 Minus(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 Minus(Vec3 a, Vec3 b) { return a - b; }
inline Color Minus(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

inline float Times(float a, int k) { return a * static_cast<float>(k); }
inline int Times(int a, int k) { return a * k; }
inline Vec2 Times(Vec2 a, int k) { return a * static_cast<float>(k); }
inline Vec3 Times(Vec3 a, int k) { return a * static_cast<float>(k); }
inline Color Times(Color a, int k) {
  const float f = static_cast<float>(k);
  return {a.r * f, a.g * f, a.b * f, a.a * f};
}

inline double Distance(float a, float b) { return std::fabs(b - a); }
inline double Distance(int a, int b) { return std::fabs(static_cast<double>(b) - a); }
inline double Distance(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }
inline double Distance(Vec3 a, Vec3 b) { return Vec3::Distance(a, b); }
inline double Distance(Color a, Color b) {
  return std::max({std::fabs(b.r - a.r), std::fabs(b.g - a.g), std::fabs(b.b - a.b), std::fabs(b.a - a.a)});
}

// A value read through get at the start and written through set at every step.
template <class T>
class ValueTween : public TweenCore {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T end{};
  bool eulerAngles = false;  // Vec3 only: each axis takes the shorter way unless relative

 protected:
  double Startup() override {
    start_ = get ? get() : T{};
    if (relative) end = Plus(start_, end);
    if constexpr (std::is_same_v<T, Vec3>) {
      if (eulerAngles && !relative) end = Plus(start_, ShortestTurn(Minus(end, start_)));
    }
    change_ = Minus(end, start_);
    return Distance(start_, end);
  }
  void Render(float eased, int loopIndex) override {
    if (loopType == LoopType::Incremental && loopIndex > 0) {
      const T shift = Times(change_, loopIndex);
      set(Blend(Plus(start_, shift), Plus(end, shift), eased));
    } else {
      set(Blend(start_, end, eased));
    }
  }

 private:
  static Vec3 ShortestTurn(Vec3 d) {
    auto wrap = [](float a) {
      a = std::fmod(a, 360.0f);
      if (a > 180) a -= 360;
      if (a < -180) a += 360;
      return a;
    };
    return {wrap(d.x), wrap(d.y), wrap(d.z)};
  }
  T start_{};
  T change_{};
};

// Text typed into a setter, character by character.
class TextTween : public TweenCore {
 public:
  std::function<void(const std::string&)> set;
  std::string text;

 protected:
  double Startup() override;
  void Render(float eased, int loopIndex) override;

 private:
  struct Piece {
    size_t begin, end;  // byte range in text
    bool tag;
  };
  std::vector<Piece> pieces_;
  size_t visible_ = 0;
  long shown_ = -1;
};

class SequenceCore : public TweenCore {
 public:
  struct Entry {
    double at = 0;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
  };
  std::vector<Entry> entries;
  double lastInsert = 0;

 protected:
  void Render(float eased, int loopIndex) override;

 private:
  void SeekChildren(double local);
  int renderedLoop_ = -1;
  double lastLocal_ = -1;
};

}  // namespace eng::detail
