/*
 * Builds a clip from JSON and supplies the two operations playback relies on: ordered event
 * insertion and key sampling. FromJson throws a FieldError at the first bad member, so a half-read
 * clip is never returned. The name is read first because every later error path contains it, and
 * the length before the events because their times are checked against it.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>

#include "engine/core/template.hpp"

namespace eng {
namespace {

// where is the path so far, ending in a dot, so that errors name the full member.
float Number(const Json& j, const std::string& field, const std::string& where) {
  auto it = j.find(field);
  if (it == j.end()) throw FieldError(where + field, "missing");
  if (!it->is_number()) throw FieldError(where + field, "expected a number");
  return it->get<float>();
}

// An absent property gives no keys, which playback takes as "leave this property alone"; a present
// one must be an array.
std::vector<Keyframe> ReadKeys(const Json& track, const char* property, const std::string& where) {
  std::vector<Keyframe> keys;
  auto it = track.find(property);
  if (it == track.end()) return keys;
  std::string field = where + property;
  if (!it->is_array()) throw FieldError(field, "expected an array of keys");
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& k = (*it)[i];
    // Gives paths such as "clips[Walk].tracks[0].position[2].time".
    std::string keyWhere = field + "[" + std::to_string(i) + "].";
    if (!k.is_object()) throw FieldError(field, "expected keys of the form {\"time\", \"value\"}");
    Keyframe key;
    key.time = Number(k, "time", keyWhere);
    auto v = k.find("value");
    if (v == k.end() || !v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !(*v)[2].is_number())
      throw FieldError(keyWhere + "value", "expected an array of 3 numbers");
    key.value = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    // SampleKeys searches by time and needs this order. Equal times are allowed and make a jump
    // from one value to the next.
    if (!keys.empty() && key.time < keys.back().time) throw FieldError(keyWhere + "time", "keys must be in time order");
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

AnimationClip AnimationClip::FromJson(const Json& j) {
  AnimationClip c;
  if (!j.is_object()) throw FieldError("clips", "a clip must be an object");
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
    throw FieldError("clips.name", "a clip needs a name");
  c.name = name->get<std::string>();
  std::string where = "clips[" + c.name + "].";
  c.length = Number(j, "length", where);
  // Playback divides by the length, so zero is refused; the negated test catches NaN too.
  if (!(c.length > 0)) throw FieldError(where + "length", "must be above 0");
  if (auto it = j.find("loop"); it != j.end()) {
    if (!it->is_boolean()) throw FieldError(where + "loop", "expected true or false");
    c.loop = it->get<bool>();
  }
  if (j.contains("speed")) c.speed = Number(j, "speed", where);
  if (auto events = j.find("events"); events != j.end()) {
    if (!events->is_array()) throw FieldError(where + "events", "expected an array");
    for (size_t i = 0; i < events->size(); ++i) {
      const Json& e = (*events)[i];
      std::string ew = where + "events[" + std::to_string(i) + "].";
      if (!e.is_object()) throw FieldError(where + "events", "expected objects");
      AnimationEvent ev;
      ev.time = Number(e, "time", ew);
      // Both ends count as inside, so an event may sit exactly on the clip's last moment.
      if (ev.time < 0 || ev.time > c.length) throw FieldError(ew + "time", "must be within the clip's length");
      auto fn = e.find("function");
      if (fn == e.end() || !fn->is_string() || fn->get<std::string>().empty())
        throw FieldError(ew + "function", "expected the handler name");
      ev.functionName = fn->get<std::string>();
      auto text = e.find("text"), number = e.find("int");
      // With neither member the event keeps its default argument.
      if (text != e.end() && number != e.end()) throw FieldError(ew + "text", "an event has a text or an int, not both");
      if (text != e.end()) {
        if (!text->is_string()) throw FieldError(ew + "text", "expected a string");
        ev.arg = AnimationEventArg::FromText(text->get<std::string>());
      } else if (number != e.end()) {
        // A number written with a fraction, even 2.0, is not an integer to the parser and is
        // refused.
        if (!number->is_number_integer()) throw FieldError(ew + "int", "expected an integer");
        ev.arg = AnimationEventArg::FromInt(number->get<int>());
      }
      // Events may be listed in any order, since AddEvent sorts each one in.
      c.AddEvent(std::move(ev));
    }
  }
  if (auto tracks = j.find("tracks"); tracks != j.end()) {
    if (!tracks->is_array()) throw FieldError(where + "tracks", "expected an array");
    for (size_t i = 0; i < tracks->size(); ++i) {
      const Json& t = (*tracks)[i];
      std::string tw = where + "tracks[" + std::to_string(i) + "].";
      if (!t.is_object()) throw FieldError(where + "tracks", "expected objects");
      TransformTrack track;
      if (auto p = t.find("path"); p != t.end()) {
        if (!p->is_string()) throw FieldError(tw + "path", "expected a string");
        track.path = p->get<std::string>();
      }
      track.position = ReadKeys(t, "position", tw);
      track.rotation = ReadKeys(t, "rotation", tw);
      track.scale = ReadKeys(t, "scale", tw);
      c.tracks.push_back(std::move(track));
    }
  }
  return c;
}

void AnimationClip::AddEvent(AnimationEvent e) {
  // The upper bound puts a new event behind those of the same time, so they fire in the order they
  // were added: 0.5 added to 0.2, 0.5, 0.9 becomes the third.
  auto at = std::upper_bound(events.begin(), events.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(at, std::move(e));
}

// Before the first key and after the last the end value holds; no keys give a default Vec3.
// Between keys at 1 s and 2 s, a time of 1.25 gives f = 0.25, a quarter of the way.
Vec3 SampleKeys(const std::vector<Keyframe>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above leave t strictly between the first and last times, so hi is neither
  // begin nor end and hi - 1 is valid. Where two inner keys share a time, the later one takes over
  // at that moment.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 1.0f;
  return Vec3::LerpUnclamped(lo->value, hi->value, f);
}

}  // namespace eng
