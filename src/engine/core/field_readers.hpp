// Readers for the plain fields of components in templates. A field that is absent gives the
// default; one of the wrong form throws FieldError, which the template builder reports with the
// file and object path.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

// Thrown by a component's field reader; the builder adds the file and object path.
struct FieldError : std::runtime_error {
  FieldError(std::string field_, const std::string& message) : std::runtime_error(message), field(std::move(field_)) {}
  std::string field;
};

float ReadFloat(const Json& j, const std::string& field, float def);
// Sizes, speeds and distances: a negative value is an error, not something to clamp.
float ReadNonNegativeFloat(const Json& j, const std::string& field, float def);
int ReadInt(const Json& j, const std::string& field, int def);
bool ReadBool(const Json& j, const std::string& field, bool def);
std::string ReadString(const Json& j, const std::string& field, const std::string& def);
// Reads a JSON number array of 2 or 3 into a vector; throws FieldError naming field.
Vec3 ReadVec3(const Json& j, const std::string& field, Vec3 def = {});
Vec2 ReadVec2(const Json& j, const std::string& field, Vec2 def);
// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
Color ReadColor(const Json& j, const std::string& field, Color def);
bool ParseHexColor(const std::string& text, Color* out);

// A name from a fixed list, e.g. "MiddleCenter"; the error lists the accepted names.
template <class E>
E ReadEnum(const Json& j, const std::string& field, E def, std::initializer_list<std::pair<const char*, E>> names) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  std::string accepted;
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    for (const auto& [name, value] : names)
      if (s == name) return value;
  }
  for (const auto& [name, value] : names) accepted += (accepted.empty() ? "" : ", ") + std::string(name);
  throw FieldError(field, "expected one of: " + accepted);
}

}  // namespace eng
