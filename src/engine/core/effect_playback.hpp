// The clock of a stand-in effect: it plays for its duration (or until stopped when looping) and
// can be stopped and cleared. The widget effect and the world particle marker both run on it;
// playing and stopping reach the effects of the same kind below the object too.
//
// Nothing is advanced per frame: the playback time is read from the world's game (or unscaled)
// clock against the moment it started, so an effect takes no update. While its component is not
// active and enabled the time holds, as it would without updates.
#pragma once
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"

namespace eng {

struct Clock;

class EffectPlayback {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;

  // Started, and neither stopped nor (unless looping) past its duration.
  bool IsPlaying() const {
    Settle();
    return playing_;
  }
  // Seconds played; a finished effect stays at its duration.
  float Time() const;
  // How many times it was started (tests read it to see that an effect was played).
  int PlayCount() const { return playCount_; }

 protected:
  // "duration" (seconds, 0 or more), "loop", "playOnAwake", "useUnscaledTime".
  void ReadPlaybackFields(const Json& j);
  // Starts from the beginning unless already playing, on the clock of the owner's world.
  void StartPlayback(const Component& owner);
  void StopPlayback();
  // Removes what is shown; a playing effect goes on.
  void ClearPlayback();
  // On enable: a play-on-awake effect starts again from the beginning, otherwise the time
  // held while disabled runs on.
  void OnPlaybackEnable(const Component& owner);
  // On disable: the time holds.
  void OnPlaybackDisable() { Hold(); }

  // fn(T&) on self alone, or on every T on its object and below (inactive ones too).
  template <class T, class Fn>
  static void ForEachEffect(T& self, bool withChildren, Fn fn) {
    if (!withChildren) {
      fn(self);
      return;
    }
    for (T* e : self.gameObject().template GetComponentsInChildren<T>(true)) fn(*e);
  }

 private:
  double Now() const;
  // A non-looping effect found past its duration has ended, whatever "loop" says later.
  void Settle() const;
  // Keeps the current time in held_ and stops following the clock.
  void Hold();
  // Follows the clock from the held time on.
  void Run(const Component& owner);

  const Clock* clock_ = nullptr;  // followed while running
  bool unscaled_ = false;         // which of its clocks, fixed when it started running
  // The end of a non-looping play is found when it is read (Settle), hence mutable.
  mutable bool running_ = false;  // following the clock (playing and active)
  mutable bool playing_ = false;  // started, and neither stopped nor ended
  double origin_ = 0;             // clock reading at playback time 0, while running
  mutable float held_ = 0;        // the time while not running
  int playCount_ = 0;
};

}  // namespace eng
