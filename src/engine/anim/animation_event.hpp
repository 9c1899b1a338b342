// Clip events: a handler name at a time in a clip, with an optional text or integer argument,
// and the interface a component implements to handle the events of its object's clips.
#pragma once
#include <string>

namespace eng {

struct AnimationEventArg {
  enum class Kind { None, Text, Int };
  Kind kind = Kind::None;
  std::string text;
  int number = 0;

  static AnimationEventArg FromText(std::string t) { return {Kind::Text, std::move(t), 0}; }
  static AnimationEventArg FromInt(int n) { return {Kind::Int, {}, n}; }
};

struct AnimationEvent {
  float time = 0;            // seconds into the clip (clip time, before speed)
  std::string functionName;  // the handler name
  AnimationEventArg arg;
};

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Called for every event of a clip played on this object; true when this component handles
  // that name. Every component that handles it is called.
  virtual bool OnAnimationEvent(const std::string& name, const AnimationEventArg& arg) = 0;
};

}  // namespace eng
