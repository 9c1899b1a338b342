// Makes the world visuals known to the template registry under their class names
// ("ModelRenderer", "SpriteRenderer", "TextMesh", "ParticleSystemMarker", "TrailMarker"), so
// scenes and bundle templates are data. Safe to call more than once.
#pragma once

namespace eng {

void RegisterRenderComponents();

}  // namespace eng
