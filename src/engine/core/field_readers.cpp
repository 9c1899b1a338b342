/*
 * Reads single fields out of a JSON object. Each reader looks the field up, returns the default if
 * it is absent, and checks the JSON type before converting, so a wrong form ends in a FieldError
 * that names the field. ReadColor also accepts text, which it passes to ParseHexColor.
 */
#include "engine/core/field_readers.hpp"

#include <cctype>

namespace eng {

float ReadFloat(const Json& j, const std::string& field, float def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_number()) throw FieldError(field, "expected a number");
  return it->get<float>();
}

float ReadNonNegativeFloat(const Json& j, const std::string& field, float def) {
  // The sign test covers the default too: a negative def throws when the field is absent.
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
  // Starting from the default lets an array of two keep def.z: [1, 2] with a default z of 5 gives
  // (1, 2, 5).
  float v[3] = {def.x, def.y, def.z};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) throw FieldError(field, "expected an array of 2 or 3 numbers");
    v[i] = (*it)[i].get<float>();
  }
  return {v[0], v[1], v[2]};
}

Vec2 ReadVec2(const Json& j, const std::string& field, Vec2 def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    throw FieldError(field, "expected an array of 2 numbers");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Returns false on bad text instead of throwing, and writes *out only on success.
bool ParseHexColor(const std::string& text, Color* out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form is opaque.
  float c[4] = {1, 1, 1, 1};
  // i walks the digit pairs after '#', k the channels. In "#ff8000", ff gives 15 * 16 + 15 = 255
  // and so 1.0, 80 gives 128 and so about 0.502, and 00 gives 0.
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int v = 0;
    for (size_t d = i; d < i + 2; ++d) {
      // The cast to unsigned char is needed because tolower is undefined for negative char values.
      const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[d])));
      int digit;
      if (ch >= '0' && ch <= '9')
        digit = ch - '0';
      else if (ch >= 'a' && ch <= 'f')
        digit = ch - 'a' + 10;
      else
        return false;
      v = v * 16 + digit;
    }
    c[k] = static_cast<float>(v) / 255.0f;
  }
  *out = {c[0], c[1], c[2], c[3]};
  return true;
}

Color ReadColor(const Json& j, const std::string& field, Color def) {
  auto it = j.find(field);
  if (it == j.end()) return def;
  if (it->is_string()) {
    Color c;
    if (ParseHexColor(it->get<std::string>(), &c)) return c;
    throw FieldError(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    // With three components alpha is 1, not def's alpha, unlike the z that ReadVec3 keeps.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) throw FieldError(field, "expected colour components as numbers 0..1");
      v[i] = (*it)[i].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
  }
  throw FieldError(field, "expected a colour [r, g, b, a] or \"#rrggbb\"");
}

}  // namespace eng
