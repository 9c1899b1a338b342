// The clock of a stand-in effect: it plays for its duration (or until stopped when looping) and
// can be stopped and cleared. The widget effect and the world particle marker both run on it;
// playing and stopping reach the effects of the same kind below the object too.
#pragma once
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"

namespace eng {

class EffectPlayback {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;

  bool IsPlaying() const { return playing_; }
  float Time() const { return time_; }
  // How many times it was started (tests read it to see that an effect was played).
  int PlayCount() const { return playCount_; }

 protected:
  // "duration" (seconds, 0 or more), "loop", "playOnAwake", "useUnscaledTime".
  void ReadPlaybackFields(const Json& j);
  // Starts from the beginning unless already playing.
  void StartPlayback();
  void StopPlayback() { playing_ = false; }
  // Removes what is shown; a playing effect goes on.
  void ClearPlayback();
  // On enable: a play-on-awake effect starts again from the beginning.
  void RestartIfPlayOnAwake();
  void AdvancePlayback();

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
  bool playing_ = false;
  float time_ = 0;
  int playCount_ = 0;
};

}  // namespace eng
