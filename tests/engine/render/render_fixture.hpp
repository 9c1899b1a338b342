// A world with the render components registered and materials read from the test bundle
// (fixtures/baseasset: "Red", "Blue", a malformed "BadColour" and a template "Window").
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/register_render.hpp"

namespace eng::testing {

class RenderFixture : public ::testing::Test {
 public:
  RenderFixture() {
    RegisterRenderComponents();
    MaterialLibrary::Instance().UseBundleRoot(std::string(GAME_TEST_DIR) + "/fixtures");
  }
  ~RenderFixture() override { MaterialLibrary::Instance().Reset(); }

  ModelRenderer* MakeBox(const std::string& name, Transform* parent = nullptr) {
    auto* r = GameObject::Create(name, parent)->AddComponent<ModelRenderer>();
    r->shape.kind = ShapeKind::Box;
    return r;
  }

  World world;
};

}  // namespace eng::testing
