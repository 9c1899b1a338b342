/*
 * Turns the world's UI into SDL draw calls once per frame. Draw stores the viewport and the UI
 * scale first, because the clip, the widget corners and the font sizes below are computed from
 * them. It then clears, lets the world painter draw, and lays the widgets and the placeholders
 * over the result. A widget's corners become a Quad in window pixels, with y flipped because the
 * UI counts up and SDL counts down, and a method chosen by the widget's type builds its shape on
 * that quad. Textures and rendered texts come from caches shared by all of these methods.
 */
#include "frontend/painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/particle_effect.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scratch_image.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/skeleton_animation.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_query.hpp"
#include "engine/ui/ui_system.hpp"

namespace fe {
namespace {

constexpr float kPanelRadius = 12;  // UI units: missing art reads as a rounded panel
const eng::Color kBackdrop{0.08f, 0.09f, 0.11f, 1};
const eng::Color kLetterbox{0, 0, 0, 1};

// Packs the colour as 0xRRGGBB for the text key and leaves alpha out: (1, 0.5, 0) gives 255, 128,
// 0, which is 0xFF8000.
uint32_t Rgb(eng::Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

}  // namespace

// The members are built in the order the class declares them, so fonts_ must stay declared before
// texts_, which keeps a reference to it, and world_ must stay after the two caches it is given.
Painter::Painter(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer, fonts_), world_(renderer, textures_, texts_) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::Draw(eng::World& world, const Viewport& viewport) {
  viewport_ = viewport;
  reference_ = eng::UiSpace::ReferenceResolution();
  scale_ = eng::UiSpace::ScaleFactor();
  // The bars lie outside the viewport, so a clip rectangle still set on the renderer would cut
  // them off.
  SDL_RenderSetClipRect(renderer_, nullptr);
  // One pass over the target: the viewport's backdrop, then the bars beside it if there are any.
  const SDL_Color back = ToSdlColor(kBackdrop, 1);
  SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
  SDL_RenderClear(renderer_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const SDL_Color bar = ToSdlColor(kLetterbox, 1);
  SDL_SetRenderDrawColor(renderer_, bar.r, bar.g, bar.b, 255);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Left, right, top and bottom, whatever the viewport leaves over. With a window 1000 wide and a
  // viewport 750 wide at x 125, the two side bars are 125 wide each; a bar without area is skipped
  // below.
  const SDL_Rect bars[4] = {{0, 0, viewport.x, h},
                            {viewport.x + viewport.width, 0, w - viewport.x - viewport.width, h},
                            {0, 0, w, viewport.y},
                            {0, viewport.y + viewport.height, w, h - viewport.y - viewport.height}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
  world_.Draw(world, viewport);
  DrawWidgets(world);
  DrawPlaceholders(world);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Comes after all drawing, since it may destroy textures and entries that were handed out during
  // the frame.
  texts_.EndFrame();
}

// Limits drawing to the viewport, and to the given UI rectangle within it if there is one. The UI
// rectangle's top edge becomes the smaller window y: with a viewport 1334 high at y 0 and scale 1,
// a clip at y 100 with height 200 covers window rows 1034 to 1234.
void Painter::SetClip(const std::optional<eng::UiRect>& clip) {
  SDL_Rect r{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
  if (clip) {
    const float x0 = viewport_.x + clip->x * scale_, x1 = viewport_.x + (clip->x + clip->width) * scale_;
    const float y1 = viewport_.y + viewport_.height - clip->y * scale_;
    const float y0 = viewport_.y + viewport_.height - (clip->y + clip->height) * scale_;
    // Rounds outwards, so pixels that are partly covered stay visible: 10.4 to 20.2 becomes 10 to
    // 21, a width of 11.
    SDL_Rect c{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
               static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
    SDL_Rect both;
    // No overlap must hide everything. A null rectangle would switch clipping off, so an empty one
    // is set instead.
    if (!SDL_IntersectRect(&r, &c, &both)) both = {r.x, r.y, 0, 0};
    r = both;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::DrawWidgets(eng::World& world) {
  for (eng::Graphic* g : eng::CollectDrawOrder(world)) {
    const eng::Color colour = g->color;
    const float alpha = g->EffectiveAlpha();
    // At 0.002 the alpha is about half a step of the 8-bit range, so such a widget is skipped
    // before its corners and clip are worked out.
    if (alpha <= 0.002f) continue;
    eng::RectTransform& rt = g->rectTransform();
    if (rt.IsDegenerate()) continue;
    const auto corners = rt.WorldCorners();
    Quad quad;
    for (int i = 0; i < 4; ++i)
      quad.corner[i] = {viewport_.x + corners[i].x * scale_, viewport_.y + viewport_.height - corners[i].y * scale_};
    SetClip(eng::ClipRectOf(g->gameObject()));
    eng::Color c = colour;
    // The effective alpha replaces the colour's own alpha; it is not multiplied with it here.
    c.a = alpha;
    if (auto* image = dynamic_cast<eng::Image*>(g))
      DrawImage(*image, quad, c);
    else if (auto* text = dynamic_cast<eng::Text*>(g))
      DrawText(*text, quad, c);
    else if (auto* raw = dynamic_cast<eng::RawImage*>(g))
      DrawRawImage(*raw, quad, c);
    else if (auto* scratch = dynamic_cast<eng::ScratchImage*>(g))
      DrawScratch(*scratch, quad, c);
  }
}

void Painter::DrawImage(const eng::Image& image, const Quad& quad, eng::Color c) {
  // A null entry has two meanings, told apart below by whether the sprite is empty: no picture was
  // asked for, or one was asked for and could not be had.
  const TextureCache::Entry* tex =
      image.sprite().Empty() ? nullptr : textures_.Get(image.sprite(), image.LoadedSprite().get());
  Polygon shape;
  Quad target = quad;
  if (tex) {
    shape = RectPolygon();
    if (image.preserveAspect && tex->height > 0 && quad.Height() > 0 && quad.Width() > 0) {
      // The largest part of the rectangle with the sprite's shape, centred.
      const float aspect = static_cast<float>(tex->width) / tex->height;
      const float rectAspect = quad.Width() / quad.Height();
      UV lo{0, 0}, hi{1, 1};
      if (rectAspect > aspect) {
        // The rectangle is too wide, so the full height is kept and the width shrinks. A 200 by
        // 100 rectangle with a square sprite has ratios 2 and 1, so w is 0.5 and u runs from 0.25
        // to 0.75.
        const float w = aspect / rectAspect;
        lo.u = (1 - w) / 2, hi.u = 1 - lo.u;
      } else {
        const float h = rectAspect / aspect;
        lo.v = (1 - h) / 2, hi.v = 1 - lo.v;
      }
      target.corner[0] = quad.At(lo);
      target.corner[1] = quad.At({lo.u, hi.v});
      target.corner[2] = quad.At(hi);
      target.corner[3] = quad.At({hi.u, lo.v});
    }
  } else if (image.sprite().Empty()) {
    shape = RectPolygon();  // no picture asked for: a plain tinted rectangle
  } else {
    shape = RoundedRectPolygon(quad.Width(), quad.Height(), kPanelRadius * scale_);
  }
  if (image.imageType == eng::ImageType::Filled)
    shape = FillPolygon(shape, image.fillMethod, image.fillOrigin, image.fillClockwise, image.FillAmount());
  // A fill can leave less than a triangle, and then there is nothing to draw.
  if (shape.size() < 3) return;
  // Plain upright rectangles take the renderer's fast path.
  if (!tex && shape.size() == 4 && target.AxisAligned() && image.imageType != eng::ImageType::Filled) {
    // Filled images stay out of this path because it paints the whole target, while a fill may be
    // a four-cornered part of it. Corner 1 is the top left and corner 3 the bottom right, which
    // gives SDL a positive width and height.
    SDL_Color sc = ToSdlColor(c, c.a);
    UseBlending(sc.a);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    const SDL_FRect r{target.corner[1].x, target.corner[1].y, target.corner[3].x - target.corner[1].x,
                      target.corner[3].y - target.corner[1].y};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  geometry_.Add(shape, target, ToSdlColor(c, c.a));
  UseBlending(tex ? 0 : ToSdlColor(c, c.a).a);
  geometry_.Draw(renderer_, tex ? tex->texture : nullptr);
}

void Painter::UseBlending(int alpha) {
  // Opaque flat colour needs no blending: the software renderer then fills instead of mixing.
  SDL_SetRenderDrawBlendMode(renderer_, alpha >= 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Painter::DrawRawImage(const eng::RawImage& image, const Quad& quad, eng::Color c) {
  const TextureCache::Entry* tex = image.texture.Empty() ? nullptr : textures_.Get(image.texture);
  if (!tex) {
    Polygon shape = image.texture.Empty() ? RectPolygon()
                                          : RoundedRectPolygon(quad.Width(), quad.Height(), kPanelRadius * scale_);
    geometry_.Add(shape, quad, ToSdlColor(c, c.a));
    UseBlending(ToSdlColor(c, c.a).a);
    geometry_.Draw(renderer_, nullptr);
    return;
  }
  const eng::UiRect& uv = image.uvRect;
  // uvRect counts y upwards and texture rows run downwards, so the window is flipped: y 0 with
  // height 0.5, the lower half, becomes t from 0.5 to 1.
  geometry_.Add(RectPolygon(), quad, ToSdlColor(c, c.a), uv.x, 1 - (uv.y + uv.height), uv.x + uv.width, 1 - uv.y);
  geometry_.Draw(renderer_, tex->texture);
}

void Painter::DrawText(const eng::Text& text, const Quad& quad, eng::Color c) {
  if (text.text.empty()) return;
  const eng::Vec2 align = eng::AlignmentFactors(text.alignment);
  TextKey key;
  key.text = text.text;
  key.richText = text.richText;
  key.scale = scale_;
  key.pixels = std::max(1, static_cast<int>(std::lround(text.fontSize * scale_)));
  key.rgb = Rgb(c);
  key.wrapWidth = std::max(1, static_cast<int>(std::floor(quad.Width())));
  // Turns the factor into the cache's 0, 1 or 2: 0.5 gives 1.5, which is cut to 1, the centre.
  key.align = static_cast<int>(align.x * 2 + 0.5f);
  const TextCache::Entry* e = texts_.Get(key, {c.r, c.g, c.b, 1});
  if (!e || !e->texture) return;
  // Labels with equal keys share one texture, so the alpha is set again before each draw. This
  // also lets a label fade without being rendered anew.
  SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255)));
  // The block sits in the rectangle by the alignment (y measured downwards), overflowing evenly.
  const float u0 = (quad.Width() - e->width) * align.x / std::max(1.0f, quad.Width());
  // A block 40 high centred in a rectangle 100 high has its top at 1 - 60 * 0.5 / 100 = 0.7 and
  // its bottom at 0.3. A block larger than the rectangle gives values outside 0..1, which At
  // extends past the edges. The max keeps a flat rectangle from dividing by zero.
  const float vTop = 1 - (quad.Height() - e->height) * align.y / std::max(1.0f, quad.Height());
  const float du = e->width / std::max(1.0f, quad.Width()), dv = e->height / std::max(1.0f, quad.Height());
  Quad block;
  block.corner[0] = quad.At({u0, vTop - dv});
  block.corner[1] = quad.At({u0, vTop});
  block.corner[2] = quad.At({u0 + du, vTop});
  block.corner[3] = quad.At({u0 + du, vTop - dv});
  if (block.AxisAligned()) {
    // Whole pixels and the texture's own size keep the glyphs from being resampled and blurred.
    const SDL_FRect r{std::round(block.corner[1].x), std::round(block.corner[1].y), static_cast<float>(e->width),
                      static_cast<float>(e->height)};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &r);
    return;
  }
  geometry_.Add(RectPolygon(), block, {255, 255, 255, 255});
  geometry_.Draw(renderer_, e->texture);
}

void Painter::DrawScratch(const eng::ScratchImage& scratch, const Quad& quad, eng::Color c) {
  const TextureCache::Entry* tex = scratch.sprite.Empty() ? nullptr : textures_.Get(scratch.sprite);
  const int cols = scratch.Columns(), rows = scratch.Rows();
  if (cols <= 0 || rows <= 0) return;
  const SDL_Color sc = ToSdlColor(c, c.a);
  // Runs of covered cells, one quad per run; erased cells stay see-through.
  for (int row = 0; row < rows; ++row) {
    int col = 0;
    while (col < cols) {
      while (col < cols && scratch.IsErased(col, row)) ++col;
      const int start = col;
      while (col < cols && !scratch.IsErased(col, row)) ++col;
      // The scan reached the end of the row on erased cells, so there is no run to add.
      if (col == start) continue;
      // With 10 columns, covered cells 2 to 4 give start 2 and col 5, so u runs from 0.2 to 0.5.
      const float u0 = static_cast<float>(start) / cols, u1 = static_cast<float>(col) / cols;
      const float v0 = static_cast<float>(row) / rows, v1 = static_cast<float>(row + 1) / rows;
      Polygon cell{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      // The texture is addressed over the whole rectangle, so each run shows its own part.
      geometry_.Add(cell, quad, sc, 0, 0, 1, 1);
    }
  }
  UseBlending(tex ? 0 : sc.a);
  geometry_.Draw(renderer_, tex ? tex->texture : nullptr);
}

void Painter::DrawPlaceholders(eng::World& world) {
  // The skeleton and particle stand-ins have no art: a soft panel for a skeleton, a spark for a
  // playing effect, above their canvas's widgets.
  for (eng::Canvas* canvas : world.Service<eng::UiSystem>().RootCanvases()) {
    std::vector<eng::Transform*> stack{&canvas->transform()};
    while (!stack.empty()) {
      eng::Transform* t = stack.back();
      stack.pop_back();
      eng::GameObject& go = t->gameObject();
      // The children have not been pushed yet, so an inactive object hides its whole subtree.
      if (!go.ActiveInHierarchy()) continue;
      auto* skeleton = go.GetComponent<eng::SkeletonAnimation>();
      auto* particles = go.GetComponent<eng::ParticleEffect>();
      auto* rt = go.GetComponent<eng::RectTransform>();
      if (rt && !rt->IsDegenerate() &&
          ((skeleton && skeleton->Enabled()) || (particles && particles->Enabled() && particles->IsPlaying()))) {
        const auto corners = rt->WorldCorners();
        Quad quad;
        for (int i = 0; i < 4; ++i)
          quad.corner[i] = {viewport_.x + corners[i].x * scale_, viewport_.y + viewport_.height - corners[i].y * scale_};
        SetClip(eng::ClipRectOf(go));
        if (skeleton && skeleton->Enabled()) {
          geometry_.Add(RoundedRectPolygon(quad.Width(), quad.Height(), kPanelRadius * scale_), quad,
                        {170, 150, 230, 110});
        } else {
          // Swings between 0 and 1 about every 0.79 seconds of the effect's time, which moves the
          // alpha below between 120 and 240.
          const float pulse = 0.5f + 0.5f * std::sin(particles->Time() * 8.0f);
          // A fan around the centre point; the second point is repeated at the end to close the
          // diamond.
          geometry_.Add({{0.5f, 0.5f}, {0.5f, 0.2f}, {0.8f, 0.5f}, {0.5f, 0.8f}, {0.2f, 0.5f}, {0.5f, 0.2f}}, quad,
                        {255, 235, 120, static_cast<Uint8>(120 + 120 * pulse)});
        }
        UseBlending(0);
        geometry_.Draw(renderer_, nullptr);
      }
      const auto& children = t->Children();
      // Pushed in reverse so that the first child is popped first and later siblings are drawn
      // over earlier ones.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
}

}  // namespace fe
