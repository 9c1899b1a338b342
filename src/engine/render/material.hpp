// A renderer's own material: a tint colour, named float and colour properties and a main texture
// with its offset, copied from a named material of the "baseasset" bundle. Every renderer has its
// own copy, so changing or tweening one never touches another. Its tweens target it
// (Tweens::Kill(&material)) and die with its renderer.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Renderer;

// The values of a material; what a material asset holds.
struct MaterialValues {
  Color color = Color::White();  // also reached as the colour property "_Color"
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;
  std::string mainTexture;  // a sprite of the "baseasset" bundle; empty: none
  Vec2 mainTextureOffset;

  bool operator==(const MaterialValues&) const = default;
};

// A named material as the bundle defines it.
struct MaterialDefinition {
  std::string name;
  MaterialValues values;
};

// Reads "color", "floats" {name: number}, "colors" {name: colour}, "mainTexture" and
// "mainTextureOffset" [x, y] over values; a field that is absent keeps its value. Throws FieldError.
void ReadMaterialValues(const Json& j, MaterialValues& values);

class Material : public Object {
 public:
  static constexpr const char* kColorProperty = "_Color";

  explicit Material(Renderer& owner) : owner_(&owner) {}

  // The name of the bundle material it was copied from; empty for the built-in white one.
  const std::string& Name() const { return name_; }
  Renderer& Owner() const { return *owner_; }

  Color color() const { return values_.color; }
  void SetColor(Color c) { values_.color = c; }

  // Absent properties read 0 (floats) and clear (colours).
  bool HasFloat(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  void SetFloat(const std::string& property, float value);
  bool HasColor(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  void SetColor(const std::string& property, Color value);

  const std::string& MainTexture() const { return values_.mainTexture; }
  void SetMainTexture(std::string sprite) { values_.mainTexture = std::move(sprite); }
  Vec2 MainTextureOffset() const { return values_.mainTextureOffset; }
  void SetMainTextureOffset(Vec2 offset) { values_.mainTextureOffset = offset; }

  const MaterialValues& Values() const { return values_; }
  // The name and values now, to give back later through Renderer::SetMaterial.
  MaterialDefinition Snapshot() const { return {name_, values_}; }

 private:
  friend class Renderer;
  void Assign(const MaterialDefinition& definition) {
    name_ = definition.name;
    values_ = definition.values;
  }
  Renderer* owner_;
  std::string name_;
  MaterialValues values_;
};

}  // namespace eng
