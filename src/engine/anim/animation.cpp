/*
 * Advances one current clip per object, poses the tracked transforms and delivers the events that
 * playback crossed. Play and CrossFade only choose the clip and reset its clock; the work happens
 * in Update, which moves the time, collects due events, applies the pose and fires the events
 * last. Handlers may call back into the component, so every play, fade and stop changes a
 * generation number that Fire compares to drop events left over from the earlier playback.
 */
#include "engine/anim/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {
// More passes than this in one frame fire their events once each at most this many times.
constexpr long long kMaxPassesPerFrame = 64;
}  // namespace

// Clips are only appended or replaced in place, so an index kept in current_ stays valid.
int Animation::Find(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip.name == name) return static_cast<int>(i);
  return -1;
}

// The set remembers each distinct text per component, so a problem met every frame is logged once.
// It is mutable so that const queries can warn too.
void Animation::WarnOnce(const std::string& text) const {
  if (warned_.insert(text).second) Log::Warning("Animation '" + gameObject().Path() + "': " + text);
}

void Animation::AddClip(AnimationClip clip) {
  float speed = clip.speed;
  int i = Find(clip.name);
  if (i < 0) {
    states_.push_back({std::move(clip), speed, 0});
    return;
  }
  // Replacing a clip also resets its speed and time, and drops events added to the old copy.
  states_[i] = {std::move(clip), speed, 0};
  // The held poses match the old clip's tracks by index, so a running fade cannot go on with the
  // new ones.
  if (i == current_) fading_ = false;
}

bool Animation::HasClip(const std::string& name) const { return Find(name) >= 0; }

float Animation::ClipLength(const std::string& name) const {
  int i = Find(name);
  if (i < 0) {
    WarnOnce("has no clip '" + name + "'");
    return 0;
  }
  return states_[i].clip.length;
}

bool Animation::Play(const std::string& name) {
  int i = Find(name);
  if (i < 0) {
    WarnOnce("has no clip '" + name + "'");
    return false;
  }
  // Asking again for the running clip changes nothing, not even a fade in progress; a clip that
  // has stopped starts over.
  if (i == current_ && playing_) return true;
  ++generation_;
  current_ = i;
  states_[i].time = 0;
  playing_ = true;
  fromStart_ = true;
  fading_ = false;
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
  int i = Find(name);
  if (i < 0) {
    WarnOnce("has no clip '" + name + "'");
    return false;
  }
  if (i == current_ && playing_) return true;
  // The negated test also sends a NaN length to Play. Later code can therefore divide by
  // fadeLength_, which is above 0 whenever a fade runs.
  if (!(fadeLength > 0) || current_ < 0) return Play(name);
  fadeFrom_.clear();
  for (const TransformTrack& track : states_[i].clip.tracks) {
    Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
    // A missing target still gets an entry, since ApplyPose looks the held poses up by track
    // index. The poses are read from the transforms as they stand, so a fade begun during another
    // continues from the blended pose.
    fadeFrom_.push_back(t ? Held{t->LocalPosition(), t->LocalScale(), t->LocalRotation()} : Held{});
  }
  ++generation_;
  current_ = i;
  states_[i].time = 0;
  playing_ = true;
  fromStart_ = true;
  fading_ = true;
  fadeLength_ = fadeLength;
  fadeElapsed_ = 0;
  return true;
}

void Animation::Stop() {
  // Changed even if nothing was playing, so a handler that calls this ends the event delivery it
  // was called from. The pose stays as it is.
  ++generation_;
  playing_ = false;
  fading_ = false;
}

bool Animation::IsPlaying(const std::string& name) const {
  return playing_ && current_ >= 0 && states_[current_].clip.name == name;
}

const std::string& Animation::CurrentClip() const {
  static const std::string kNone;
  return current_ >= 0 ? states_[current_].clip.name : kNone;
}

double Animation::LocalTime(const State& s) const {
  if (!s.clip.loop) return std::clamp(s.time, 0.0, static_cast<double>(s.clip.length));
  // fmod keeps the sign of the time, so backward play needs the shift: with length 1, a time of
  // -0.25 gives -0.25 and then 0.75.
  double local = std::fmod(s.time, static_cast<double>(s.clip.length));
  return local < 0 ? local + s.clip.length : local;
}

float Animation::ClipTime() const { return current_ >= 0 ? static_cast<float>(LocalTime(states_[current_])) : 0.0f; }

float Animation::NormalizedTime() const {
  if (current_ < 0) return 0;
  const State& s = states_[current_];
  // A loop divides its unwrapped time, so 5 s into a 2 s clip gives 2.5; a clip that does not loop
  // stays between 0 and 1.
  return static_cast<float>((s.clip.loop ? s.time : LocalTime(s)) / s.clip.length);
}

void Animation::SetAllSpeeds(float speed) {
  if (!std::isfinite(speed)) {
    WarnOnce("the speed of its clips must be a finite number");
    return;
  }
  for (State& s : states_) s.speed = speed;
}

void Animation::SetSpeed(const std::string& name, float speed) {
  int i = Find(name);
  if (i < 0) {
    WarnOnce("has no clip '" + name + "'");
    return;
  }
  if (!std::isfinite(speed)) {
    // A zero service time gives length / 0: the clip keeps the speed it had.
    WarnOnce("the speed of the clip '" + name + "' must be a finite number");
    return;
  }
  states_[i].speed = speed;
}

float Animation::Speed(const std::string& name) const {
  int i = Find(name);
  return i < 0 ? 0.0f : states_[i].speed;
}

bool Animation::AddEvent(const std::string& clipName, float time, std::string functionName, AnimationEventArg arg) {
  int i = Find(clipName);
  if (i < 0) {
    WarnOnce("has no clip '" + clipName + "' for the event '" + functionName + "'");
    return false;
  }
  // Both ends are allowed, and the negated form refuses a NaN time as well.
  if (!(time >= 0 && time <= states_[i].clip.length)) {
    WarnOnce("the event '" + functionName + "' at " + std::to_string(time) + " s is outside the clip '" + clipName + "'");
    return false;
  }
  states_[i].clip.AddEvent({time, std::move(functionName), std::move(arg)});
  return true;
}

// Takes the events after from, up to and including to. An event at 0.5 fires in the update that
// ends at 0.5 and not again in the next one, which starts there. includeFrom closes the lower end
// too, for the start of a play or of a new pass. Copies are handed out, so handlers may change the
// clip's own list.
void Animation::Collect(const State& s, double from, double to, bool includeFrom,
                        std::vector<AnimationEvent>& out) const {
  for (const AnimationEvent& e : s.clip.events)
    if ((e.time > from || (includeFrom && e.time >= from)) && e.time <= to) out.push_back(e);
}

void Animation::Update() {
  // A clip can reach its end before its fade does; the update then goes on until the blend is
  // complete.
  if (current_ < 0 || (!playing_ && !fading_)) return;
  const float dt = world().clock().deltaTime;
  State& s = states_[current_];
  const double len = s.clip.length;
  if (!fading_ && s.clip.tracks.empty() && s.clip.events.empty()) {
    // Nothing to pose and nothing to fire (the idle clips of every character): only the clock
    // moves, so standing figures cost next to nothing per frame.
    fromStart_ = false;
    double next = s.time + static_cast<double>(dt) * s.speed;
    if (!s.clip.loop && ((s.speed > 0 && next >= len) || (s.speed < 0 && next <= 0))) {
      next = s.speed > 0 ? len : 0;
      playing_ = false;
    }
    s.time = next;
    return;
  }
  std::vector<AnimationEvent> due;
  if (playing_) {
    const bool first = fromStart_;
    fromStart_ = false;
    const double prev = s.time;
    double next = prev + static_cast<double>(dt) * s.speed;
    if (!s.clip.loop) {
      // Ran to an end: the clip stops there.
      if (s.speed > 0 && next >= len) {
        // Clamped before collecting, so the last pose is exact and an event at the very end of the
        // clip still fires.
        next = len;
        playing_ = false;
      } else if (s.speed < 0 && next <= 0) {
        next = 0;
        playing_ = false;
      }
      if (s.speed > 0) Collect(s, prev, next, first, due);
    } else if (s.speed > 0) {
      // Pass numbers stay doubles: a very fast clip must not overflow an integer.
      const double p0 = std::floor(prev / len), p1 = std::floor(next / len);
      const double a = prev - p0 * len, b = next - p1 * len;
      if (p0 == p1) {
        Collect(s, a, b, first, due);
      } else {
        // The frame crossed at least one loop boundary: finish the old pass, add the whole passes
        // between, then start the last one. With length 1, going from 0.8 to 3.3 collects (0.8,
        // 1], two full passes and [0, 0.3]. Events at time 0 count in each new pass, hence the
        // true.
        Collect(s, a, len, first, due);
        const double whole = std::min(p1 - p0, static_cast<double>(kMaxPassesPerFrame));
        for (double k = 1; k < whole; ++k) Collect(s, 0, len, true, due);
        Collect(s, 0, b, true, due);
      }
    }
    // The new time and pose are in place before the events fire, so handlers see this frame's
    // state. Firing comes last because a handler may destroy this component.
    s.time = next;
  }
  if (fading_) fadeElapsed_ += dt;
  ApplyPose();
  Fire(due);
}

void Animation::ApplyPose() {
  const State& s = states_[current_];
  const float t = static_cast<float>(LocalTime(s));
  // The share of the new clip: 0.1 s into a 0.4 s fade gives 0.25. It is capped at 1, where the
  // held poses no longer count.
  const float w = fading_ ? std::min(1.0f, fadeElapsed_ / fadeLength_) : 1.0f;
  for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
    const TransformTrack& track = s.clip.tracks[i];
    Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
    if (!target) {
      WarnOnce("the clip '" + s.clip.name + "' animates '" + track.path + "', which is not there");
      continue;
    }
    const bool blend = w < 1 && i < fadeFrom_.size();
    // A property without keys is left untouched, so other code may drive it.
    if (!track.position.empty()) {
      Vec3 p = SampleKeys(track.position, t);
      target->SetLocalPosition(blend ? Vec3::LerpUnclamped(fadeFrom_[i].position, p, w) : p);
    }
    if (!track.rotation.empty()) {
      // Keys are interpolated as Euler angles, so keys from 0 to 360 make a full turn; quaternions
      // are used only to blend with the held rotation.
      Vec3 e = SampleKeys(track.rotation, t);
      if (blend)
        target->SetLocalRotation(Quat::Slerp(fadeFrom_[i].rotation, Quat::Euler(e), w));
      else
        target->SetLocalEulerAngles(e);
    }
    if (!track.scale.empty()) {
      Vec3 sc = SampleKeys(track.scale, t);
      target->SetLocalScale(blend ? Vec3::LerpUnclamped(fadeFrom_[i].scale, sc, w) : sc);
    }
  }
  if (fading_ && w >= 1) fading_ = false;
}

void Animation::Fire(const std::vector<AnimationEvent>& due) {
  if (due.empty()) return;
  // Handlers may destroy this component or start another clip, so the reference, the generation
  // and the name are taken before the first call.
  Ref<Animation> self(this);
  const uint64_t generation = generation_;
  const std::string clipName = states_[current_].clip.name;
  for (const AnimationEvent& e : due) {
    // Gathered anew for each event, because a handler may add or remove components; the Ref shows
    // whether one is still there when its turn comes.
    std::vector<std::pair<Ref<Component>, AnimationEventReceiver*>> receivers;
    for (const auto& c : gameObject().Components())
      if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get(), r);
    bool handled = false;
    for (auto& [ref, receiver] : receivers) {
      Component* c = ref.Get();
      // No short circuit here: every active receiver gets the event, even after another has
      // handled it.
      if (c && c->IsActiveAndEnabled()) handled |= receiver->OnAnimationEvent(e.functionName, e.arg);
      if (!self.Get()) return;  // a handler destroyed us
    }
    if (!handled) WarnOnce("no component handles the event '" + e.functionName + "' of the clip '" + clipName + "'");
    // A handler that played, faded, stopped or switched us off ends this pass's events.
    if (generation_ != generation || !IsActiveAndEnabled()) return;
  }
}

void Animation::ReadFields(const Json& j) {
  auto clips = j.find("clips");
  if (clips == j.end()) return;
  if (!clips->is_array()) throw FieldError("clips", "expected an array");
  for (const Json& c : *clips) {
    AnimationClip clip = AnimationClip::FromJson(c);
    // AddClip would quietly replace the earlier clip, so a repeated name in the data is refused
    // first.
    if (HasClip(clip.name)) throw FieldError("clips[" + clip.name + "]", "the clip name is used twice");
    AddClip(std::move(clip));
  }
}

void RegisterAnimComponents() { ComponentRegistry::Global().Register<Animation>("Animation"); }

}  // namespace eng
