// The map as the main camera sees it: every enabled renderer of the world's visual registry on a
// layer the camera shows, model primitives as flat-shaded faces lit from one direction, sprites
// and world texts as quads, all in painter's order (farthest face first).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/camera.hpp"
#include "frontend/geometry.hpp"
#include "frontend/text_cache.hpp"
#include "frontend/texture_cache.hpp"
#include "frontend/viewport.hpp"

namespace eng {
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
    uint32_t first, count;  // a convex polygon on the window: points_[first, first + count)
    SDL_Texture* texture = nullptr;
  };
  void AddModel(const eng::Renderer& r, const eng::Camera& camera);
  void AddSprite(const eng::Renderer& r, const eng::Camera& camera);
  void AddText(const eng::Renderer& r, const eng::Camera& camera);
  // A face through world points; dropped when any point is behind the camera.
  void AddFace(std::span<const eng::Vec3> world, eng::Color colour, const eng::Camera& camera, int order,
               SDL_Texture* texture = nullptr, bool cull = true);
  void AddQuad(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, eng::Color colour, const eng::Camera& camera,
               int order, SDL_Texture* texture = nullptr, bool cull = true) {
    const eng::Vec3 corners[4] = {a, b, c, d};
    AddFace(corners, colour, camera, order, texture, cull);
  }

  SDL_Renderer* renderer_;
  TextureCache& textures_;
  TextCache& texts_;
  Viewport viewport_;
  // Every face's points of this frame in one list, so a face costs no allocation of its own.
  std::vector<Face> faces_;
  std::vector<SDL_Vertex> points_;
  // The camera's place and projection, read once per frame rather than per face.
  eng::Vec3 cameraPosition_, cameraForward_;
  eng::ScreenProjection project_;
  // Runs of faces with one texture and blend mode go to SDL in one call; kept between frames.
  std::vector<SDL_Vertex> batchPoints_;
  std::vector<int> batchIndices_;
};

}  // namespace fe
