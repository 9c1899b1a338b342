// Readers for the plain fields of physics components in templates; a wrong type or value throws
// FieldError, which the template builder reports with the file and object path.
#pragma once
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/template.hpp"

namespace eng::physics_fields {

inline float Float(const Json& j, const std::string& field, float def, bool nonNegative = false) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_number()) throw FieldError(field, "expected a number");
  float v = it->get<float>();
  if (nonNegative && v < 0) throw FieldError(field, "must not be negative");
  return v;
}

inline bool Bool(const Json& j, const std::string& field, bool def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_boolean()) throw FieldError(field, "expected true or false");
  return it->get<bool>();
}

inline int Int(const Json& j, const std::string& field, int def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_number_integer()) throw FieldError(field, "expected an integer");
  return it->get<int>();
}

}  // namespace eng::physics_fields
