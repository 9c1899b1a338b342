// The map as the main camera sees it: every enabled renderer of the world's visual registry on a
// layer the camera shows, model primitives as flat-shaded faces lit from one direction, sprites
// and world texts as quads, all in painter's order (farthest face first).
#pragma once
#include <vector>

#include "engine/core/world.hpp"
#include "frontend/geometry.hpp"
#include "frontend/text_cache.hpp"
#include "frontend/texture_cache.hpp"
#include "frontend/viewport.hpp"

namespace eng {
class Camera;
class Renderer;
}  // namespace eng

namespace fe {

class WorldPainter {
 public:
  WorldPainter(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts)
      : renderer_(renderer), textures_(textures), texts_(texts) {}
  void Draw(eng::World& world, const Viewport& viewport);

 private:
  struct Face {
    float depth;
    int order;
    std::vector<SDL_Vertex> points;  // a convex polygon on the window
    SDL_Texture* texture = nullptr;
  };
  void AddModel(const eng::Renderer& r, const eng::Camera& camera);
  void AddSprite(const eng::Renderer& r, const eng::Camera& camera);
  void AddText(const eng::Renderer& r, const eng::Camera& camera);
  // A face through world points; dropped when any point is behind the camera.
  void AddFace(const std::vector<eng::Vec3>& world, eng::Color colour, const eng::Camera& camera, int order,
               SDL_Texture* texture = nullptr, bool cull = true);

  SDL_Renderer* renderer_;
  TextureCache& textures_;
  TextCache& texts_;
  Viewport viewport_;
  std::vector<Face> faces_;
  // Runs of faces with one texture and blend mode go to SDL in one call; kept between frames.
  std::vector<SDL_Vertex> batchPoints_;
  std::vector<int> batchIndices_;
};

}  // namespace fe
