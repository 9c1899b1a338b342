// A named keyframe clip: length, looping, default speed, events, and linear position, rotation
// (Euler degrees, interpolated per angle so a key may turn past 180) and scale tracks on the
// animated object or a child of it named by path.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/animation_event.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

struct Keyframe {
  float time = 0;
  Vec3 value;
};

struct TransformTrack {
  std::string path;  // child path from the animated object ("Arm/Tip"); empty for the object itself
  std::vector<Keyframe> position, rotation, scale;  // each optional, keys in time order
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;  // kept in time order
  std::vector<TransformTrack> tracks;

  // {"name", "length", "loop"?, "speed"?, "events"?: [{"time", "function", "text"? | "int"?}],
  //  "tracks"?: [{"path"?, "position"?|"rotation"?|"scale"?: [{"time", "value": [x, y, z]}]}]}.
  // Throws FieldError naming the faulty field.
  static AnimationClip FromJson(const Json& j);
  // Inserts an event keeping the time order (events at one time keep the order they were added).
  void AddEvent(AnimationEvent e);
};

// Linear between the keys around t, held before the first and after the last.
Vec3 SampleKeys(const std::vector<Keyframe>& keys, float t);

}  // namespace eng
