/*
 * Binds template names to the C++ renderer types in the one global component registry.
 */
#include "engine/render/register_render.hpp"

#include "engine/core/template.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/particle_system_marker.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/trail_marker.hpp"

namespace eng {

// The strings are what template data refers to, so renaming one breaks the templates that use it,
// even though the class still compiles.
void RegisterRenderComponents() {
  ComponentRegistry& r = ComponentRegistry::Global();
  r.Register<ModelRenderer>("ModelRenderer");
  r.Register<SpriteRenderer>("SpriteRenderer");
  r.Register<TextMesh>("TextMesh");
  r.Register<ParticleSystemMarker>("ParticleSystemMarker");
  r.Register<TrailMarker>("TrailMarker");
}

}  // namespace eng
