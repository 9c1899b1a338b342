/*
 * Reads material values from JSON and gives access to a material's named properties. The main tint
 * lives in its own field, so the colour accessors route "_Color" there and look up other names in
 * the map.
 */
#include "engine/render/material.hpp"

#include "engine/core/field_readers.hpp"

namespace eng {

// Fields are applied as they are read, so a FieldError can leave values partly updated. Named
// entries merge into the maps: a listed property is replaced and an unlisted one stays.
void ReadMaterialValues(const Json& j, MaterialValues& values) {
  values.color = ReadColor(j, "color", values.color);
  if (auto it = j.find("floats"); it != j.end()) {
    if (!it->is_object()) throw FieldError("floats", "expected an object of property names and numbers");
    for (const auto& [name, value] : it->items()) {
      if (!value.is_number()) throw FieldError("floats", "property '" + name + "': expected a number");
      values.floats[name] = value.get<float>();
    }
  }
  if (auto it = j.find("colors"); it != j.end()) {
    if (!it->is_object()) throw FieldError("colors", "expected an object of property names and colours");
    for (const auto& [name, value] : it->items()) {
      try {
        values.colors[name] = ReadColor(*it, name, Color::White());
      } catch (const FieldError& e) {
        // Rethrown under "colors" with the property name in the text, so the message shows both
        // the outer field and the entry at fault.
        throw FieldError("colors", "property '" + name + "': " + e.what());
      }
    }
  }
  values.mainTexture = ReadString(j, "mainTexture", values.mainTexture);
  values.mainTextureOffset = ReadVec2(j, "mainTextureOffset", values.mainTextureOffset);
}

bool Material::HasFloat(std::string_view property) const { return values_.floats.find(property) != values_.floats.end(); }

float Material::GetFloat(std::string_view property) const {
  auto it = values_.floats.find(property);
  return it == values_.floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& property, float value) { values_.floats[property] = value; }

bool Material::HasColor(std::string_view property) const {
  // True for "_Color" even when nothing was set, since the tint has a value from the start.
  return property == kColorProperty || values_.colors.find(property) != values_.colors.end();
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColorProperty) return values_.color;
  auto it = values_.colors.find(property);
  return it == values_.colors.end() ? Color::Clear() : it->second;
}

void Material::SetColor(const std::string& property, Color value) {
  if (property == kColorProperty)
    values_.color = value;
  else
    values_.colors[property] = value;
}

}  // namespace eng
