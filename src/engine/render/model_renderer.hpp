// A model in the world drawn as a primitive shape (box, cylinder, figure, ground quad): houses,
// equipment, cars, people, roads and lawns.
#pragma once
#include "engine/render/model_shape.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class ModelRenderer : public Renderer {
 public:
  RenderKind Kind() const override { return RenderKind::Model; }
  // The renderer's fields and the shape's (see ReadModelShape).
  void ReadFields(const Json& j);

  ModelShape shape;
};

}  // namespace eng
