/*
 * Connects a renderer's life cycle to its world's visual registry and loads its material from the
 * library or from JSON. Derived classes get their own hooks, since OnEnable and OnDisable are
 * final here.
 */
#include "engine/render/renderer.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/tween_service.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/visual_registry.hpp"

namespace eng {

bool Renderer::SetMaterial(const std::string& name) {
  std::shared_ptr<const MaterialDefinition> found = MaterialLibrary::Instance().Find(name);
  if (!found) return false;
  SetMaterial(*found);
  return true;
}

void Renderer::SetMaterial(const MaterialDefinition& definition) {
  // Tweens go first, or one still running would write its old values over the new material.
  if (auto* tweens = world().FindService<TweenService>()) tweens->KillTarget(&material_, false);
  material_.Assign(definition);
}

void Renderer::ReadRendererFields(const Json& j) {
  if (auto it = j.find("material"); it != j.end()) {
    if (it->is_string()) {
      if (auto found = MaterialLibrary::Instance().Find(it->get<std::string>())) material_.Assign(*found);
    } else if (it->is_object()) {
      const std::string name = ReadString(*it, "name", "");
      // The named material is assigned before the object's own values are read, so {"name",
      // "color"} ends with the given colour; an unknown name leaves the current material as the
      // base.
      if (!name.empty())
        if (auto found = MaterialLibrary::Instance().Find(name)) material_.Assign(*found);
      try {
        ReadMaterialValues(*it, material_.values_);
      } catch (const FieldError& e) {
        throw FieldError("material", "'" + e.field + "': " + e.what());
      }
    } else {
      throw FieldError("material", "expected a material name or an object {\"name\", \"color\", ...}");
    }
  }
  sortingOrder = ReadInt(j, "sortingOrder", sortingOrder);
}

void Renderer::OnEnable() {
  world().Service<VisualRegistry>().Add(*this);
  OnRendererEnable();
}

void Renderer::OnDisable() {
  // FindService, unlike Service in OnEnable, allows for there being no registry.
  if (auto* registry = world().FindService<VisualRegistry>()) registry->Remove(*this);
  OnRendererDisable();
}

}  // namespace eng
