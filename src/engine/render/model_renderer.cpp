/*
 * Reads the renderer's common fields first, then the shape's.
 */
#include "engine/render/model_renderer.hpp"

namespace eng {

void ModelRenderer::ReadFields(const Json& j) {
  ReadRendererFields(j);
  ReadModelShape(j, shape);
}

}  // namespace eng
