// Draws one frame of a world into an SDL renderer: the map as the main camera sees it, then
// every canvas's widgets over it, inside the letterboxed viewport. It only reads the world.
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/font_library.hpp"
#include "frontend/geometry.hpp"
#include "frontend/text_cache.hpp"
#include "frontend/texture_cache.hpp"
#include "frontend/viewport.hpp"
#include "frontend/world_painter.hpp"

namespace eng {
class Graphic;
class Image;
class RawImage;
class ScratchImage;
class Text;
}  // namespace eng

namespace fe {

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);

  // Clears, draws the world and the widgets; does not present.
  void Draw(eng::World& world, const Viewport& viewport);

  TextCache& Texts() { return texts_; }
  TextureCache& Textures() { return textures_; }

 private:
  void DrawWidgets(eng::World& world);
  void DrawImage(const eng::Image& image, const Quad& quad, eng::Color colour);
  void DrawRawImage(const eng::RawImage& image, const Quad& quad, eng::Color colour);
  void DrawText(const eng::Text& text, const Quad& quad, eng::Color colour);
  void DrawScratch(const eng::ScratchImage& scratch, const Quad& quad, eng::Color colour);
  void DrawPlaceholders(eng::World& world);
  void SetClip(const std::optional<eng::UiRect>& clip);
  void UseBlending(int alpha);

  SDL_Renderer* renderer_;
  FontLibrary fonts_;
  TextureCache textures_;
  TextCache texts_;
  Viewport viewport_;
  eng::Vec2 reference_{750, 1334};
  float scale_ = 1;  // window pixels per UI unit
  GeometryBuffer geometry_;
  WorldPainter world_;
};

}  // namespace fe
