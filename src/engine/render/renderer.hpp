// Base of everything drawn in the world: a per-instance material, a sorting order and the
// enabled flag. While enabled on an active object a renderer is listed in its world's
// VisualRegistry, which the front end walks each frame instead of the scene tree.
//
// How a renderer is drawn (the front end's rule): each part's own colour times the material
// colour, plus the rgb of the material colour "_EmissionColor" when it has one; alpha also times
// the material float "_AlphaRange" when it has one. The main texture scrolls by its offset.
#pragma once
#include <cstddef>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/render/material.hpp"

namespace eng {

enum class RenderKind { Model, Sprite, Text, Particles, Trail };

class Renderer : public Component {
 public:
  static constexpr const char* kEmissionColor = "_EmissionColor";
  static constexpr const char* kAlphaRange = "_AlphaRange";
  static constexpr const char* kFill = "_Fill";

  Renderer() : material_(*this) {}
  // What kind of renderer it is, so the front end can draw it without a cast chain.
  virtual RenderKind Kind() const = 0;

  Material& material() { return material_; }
  const Material& material() const { return material_; }
  // Takes the bundle material of that name: its values replace this renderer's own and the
  // tweens running on the material stop (they belonged to the old one). A missing material is
  // logged once per name and the current one is kept; returns whether it changed.
  bool SetMaterial(const std::string& name);
  // Gives back a material kept from Material::Snapshot(); tweens on the material stop as above.
  void SetMaterial(const MaterialDefinition& definition);

  int sortingOrder = 0;  // higher draws later among renderers at the same depth

 protected:
  // "material": a name, or {"name", "color", "floats", "colors", "mainTexture",
  // "mainTextureOffset"} (the named material, then these values over it); "sortingOrder".
  void ReadRendererFields(const Json& j);
  virtual void OnRendererEnable() {}
  virtual void OnRendererDisable() {}

 private:
  friend class VisualRegistry;
  void OnEnable() final;
  void OnDisable() final;

  Material material_;
  size_t registrySlot_ = static_cast<size_t>(-1);
};

}  // namespace eng
