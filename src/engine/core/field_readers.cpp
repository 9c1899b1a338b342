#include "engine/core/field_readers.hpp"

namespace eng {

float ReadFloat(const Json& j, const std::string& field, float def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_number()) throw FieldError(field, "expected a number");
  return it->get<float>();
}

float ReadNonNegativeFloat(const Json& j, const std::string& field, float def) {
  const float v = ReadFloat(j, field, def);
  if (v < 0) throw FieldError(field, "must not be negative");
  return v;
}

int ReadInt(const Json& j, const std::string& field, int def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_number_integer()) throw FieldError(field, "expected an integer");
  return it->get<int>();
}

bool ReadBool(const Json& j, const std::string& field, bool def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_boolean()) throw FieldError(field, "expected true or false");
  return it->get<bool>();
}

std::string ReadString(const Json& j, const std::string& field, const std::string& def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_string()) throw FieldError(field, "expected a string");
  return it->get<std::string>();
}

Vec3 ReadVec3(const Json& j, const std::string& field, Vec3 def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_array() || it->size() < 2 || it->size() > 3)
    throw FieldError(field, "expected an array of 2 or 3 numbers");
  float v[3] = {def.x, def.y, def.z};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) throw FieldError(field, "expected an array of 2 or 3 numbers");
    v[i] = (*it)[i].get<float>();
  }
  return {v[0], v[1], v[2]};
}

}  // namespace eng
