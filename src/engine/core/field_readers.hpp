// Readers for the plain fields of components in templates. A field that is absent gives the
// default; one of the wrong form throws FieldError, which the template builder reports with the
// file and object path.
#pragma once
#include <stdexcept>
#include <string>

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

}  // namespace eng
