/*
 * Plays named animations as timers. ReadFields and AddAnimation fill a table of durations;
 * SetAnimation copies an entry into a numbered track, and each frame Update hands scaled game time
 * to Advance, which moves unfinished tracks on and reports completed passes through onComplete.
 * Listeners run in the middle of Advance and may change the tracks, so it looks a track up again
 * after each call.
 */
#include "engine/ui/skeleton_animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void SkeletonAnimation::ReadFields(const Json& j) {
  if (auto it = j.find("animations"); it != j.end()) {
    if (!it->is_array()) throw FieldError("animations", "expected an array of {name, duration}");
    for (const auto& a : *it) {
      if (!a.is_object()) throw FieldError("animations", "expected an array of {name, duration}");
      const std::string name = ReadString(a, "name", "");
      const float duration = ReadFloat(a, "duration", 0);
      if (name.empty()) throw FieldError("animations", "an animation needs a name");
      if (duration < 0) throw FieldError("animations", "animation '" + name + "' has a negative duration");
      animations_[name] = duration;
    }
  }
  startAnimation_ = ReadString(j, "animation", "");
  startLoop_ = ReadBool(j, "loop", startLoop_);
  timeScale = ReadFloat(j, "timeScale", timeScale);
  if (!startAnimation_.empty() && !animations_.count(startAnimation_))
    throw FieldError("animation", "no animation named '" + startAnimation_ + "'");
}

void SkeletonAnimation::AddAnimation(const std::string& name, float duration) {
  // A negative duration becomes 0 here, whereas ReadFields rejects it. A track already playing
  // keeps the duration it copied.
  animations_[name] = std::max(0.0f, duration);
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const { return animations_.count(name) > 0; }

float SkeletonAnimation::Duration(const std::string& name) const {
  auto it = animations_.find(name);
  if (it != animations_.end()) return it->second;
  Log::Warning("SkeletonAnimation: no animation named '" + name + "'");
  return 0;
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  auto it = animations_.find(name);
  if (it == animations_.end()) {
    Log::Warning("SkeletonAnimation '" + gameObject().Path() + "': no animation named '" + name + "'");
    return false;
  }
  SkeletonTrack t;
  t.animation = name;
  t.duration = it->second;
  t.loop = loop;
  // The fresh track replaces whatever played here, with time and completedPasses back at 0, even
  // when the same animation is set again.
  tracks_[track] = t;
  return true;
}

void SkeletonAnimation::ClearTrack(int track) { tracks_.erase(track); }
void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

const SkeletonTrack* SkeletonAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : &it->second;
}

void SkeletonAnimation::Start() {
  // A track set before Start wins over the configured animation.
  if (!startAnimation_.empty() && tracks_.empty()) SetAnimation(0, startAnimation_, startLoop_);
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime() * timeScale); }

void SkeletonAnimation::Advance(float seconds) {
  if (seconds < 0) seconds = 0;
  // The ids are copied first, because a listener may add or clear tracks, which could break a walk
  // over the map itself.
  std::vector<int> ids;
  for (const auto& [id, t] : tracks_) ids.push_back(id);
  for (int id : ids) {
    auto it = tracks_.find(id);
    if (it == tracks_.end() || it->second.complete) continue;
    SkeletonTrack& t = it->second;
    // Copied because a listener may replace or erase the track while the name is still needed.
    const std::string name = t.animation;
    t.time += seconds;
    int passes = 0;
    if (t.duration <= 0) {
      passes = 1;  // an empty animation completes once per frame at most
      t.time = 0;
    } else if (t.time >= t.duration) {
      // A long step can finish several loops: with duration 2 and time 5, passes is 2 and 1 second
      // carries over. A single play stops at its duration.
      passes = t.loop ? static_cast<int>(std::floor(t.time / t.duration)) : 1;
      t.time = t.loop ? std::fmod(t.time, t.duration) : t.duration;
    }
    if (!t.loop && passes > 0) t.complete = true;
    t.completedPasses += passes;
    // A listener may start another animation on this track; later passes of the old one stop.
    for (int p = 0; p < passes; ++p) {
      onComplete.Invoke(id, name);
      auto now = tracks_.find(id);
      // The count was raised before the calls, so 0 here means a listener restarted the same
      // animation.
      if (now == tracks_.end() || now->second.animation != name || now->second.completedPasses == 0) break;
    }
  }
}

}  // namespace eng
