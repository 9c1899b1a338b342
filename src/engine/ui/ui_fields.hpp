// Readers for the widget-only fields of templates (2D vectors, colours, names from a list); the
// plain ones come from engine/core. Each throws FieldError naming the field when the value has
// the wrong form, so the template builder can report file, object and field.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/field_readers.hpp"

namespace eng {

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
