/*
 * Builds one frame's picture in two passes. The first projects the shapes of the shown renderers
 * into window polygons: vertices go to points_, and a Face records depth, order, texture and its
 * range there. The second sorts the faces and sends them to SDL in batches. AddModel, AddSprite
 * and AddText read the viewport, camera place and projection that Draw stores, so those must be
 * set first. Models and sprites go through AddFace, while text writes its screen-aligned quad
 * directly.
 */
#include "frontend/world_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/visual_registry.hpp"
#include "engine/ui/camera.hpp"

namespace fe {
namespace {

const eng::Vec3 kLight = eng::Vec3{0.4f, 1.0f, -0.6f}.Normalized();  // from the upper front left

// The part's colour times the material's, plus its emission; alpha also times "_AlphaRange".
eng::Color Shade(eng::Color part, const eng::Renderer& r) {
  const eng::Material& m = r.material();
  eng::Color c = m.color();
  eng::Color out{part.r * c.r, part.g * c.g, part.b * c.b, part.a * c.a};
  if (m.HasColor(eng::Renderer::kEmissionColor)) {
    const eng::Color e = m.GetColor(eng::Renderer::kEmissionColor);
    out.r += e.r, out.g += e.g, out.b += e.b;
  }
  if (m.HasFloat(eng::Renderer::kAlphaRange)) out.a *= m.GetFloat(eng::Renderer::kAlphaRange);
  return out;
}

}  // namespace

// Corners must be flat, convex and in order: the normal comes from the first three, and Draw later
// fans triangles out from the first.
void WorldPainter::AddFace(std::span<const eng::Vec3> world, eng::Color colour, const eng::Camera& camera,
                           int order, SDL_Texture* texture, bool cull) {
  if (world.size() < 3 || colour.a <= 0.002f) return;
  if (cull) {
    // Directional light on the face's normal; faces turned away from the camera are not drawn.
    const eng::Vec3 n = eng::Vec3::Cross(world[1] - world[0], world[2] - world[0]).Normalized();
    const eng::Vec3 toCamera = cameraPosition_ - world[0];
    // An orthographic camera looks along parallel rays, so its reversed forward vector serves
    // every face; in perspective the direction differs per face and is taken from the first
    // corner.
    if (eng::Vec3::Dot(n, camera.orthographic ? -cameraForward_ : toCamera) <= 0) return;
    // Brightness runs from 0.55 for faces turned away from the light to 1.0 for those facing it; a
    // dot product of 0.5 gives 0.55 + 0.225 = 0.775.
    const float light = 0.55f + 0.45f * std::max(0.0f, eng::Vec3::Dot(n, kLight));
    colour = {colour.r * light, colour.g * light, colour.b * light, colour.a};
  }
  const SDL_Color sc = ToSdlColor(colour, colour.a);
  const size_t first = points_.size();
  float depth = 0;
  for (size_t i = 0; i < world.size(); ++i) {
    const eng::Vec3 s = project_(world[i]);
    if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane) {
      // Takes back the corners already pushed, as a face is dropped whole and not cut at the clip
      // plane.
      points_.resize(first);
      return;
    }
    depth += s.z;
    static const float us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};  // bottom-left, top-left, top-right, bottom-right
    // Textured faces need their corners in the order of this table; v is 1 at the bottom because
    // image rows run downwards. The modulo keeps the index in range for the 12-corner cylinder
    // cap, which has no texture.
    const float u = us[i % 4], v = vs[i % 4];
    points_.push_back({{viewport_.x + s.x, viewport_.y + viewport_.height - s.y}, sc, {u, v}});
  }
  // The range is kept as an index, since points_ may reallocate while later faces are added.
  faces_.push_back({depth / static_cast<float>(world.size()), order, static_cast<uint32_t>(first),
                    static_cast<uint32_t>(world.size()), texture});
}

void WorldPainter::AddModel(const eng::Renderer& r, const eng::Camera& camera) {
  const auto& model = static_cast<const eng::ModelRenderer&>(r);
  const eng::ModelShape& shape = model.shape;
  const eng::Transform& t = r.transform();
  auto at = [&](float x, float y, float z) { return t.TransformPoint({x, y, z}); };
  // Corners 0 to 3 go round the low z side, and 4 to 7 repeat them at high z.
  auto box = [&](eng::Vec3 lo, eng::Vec3 hi, eng::Color body, eng::Color top) {
    const eng::Vec3 p[8] = {at(lo.x, lo.y, lo.z), at(hi.x, lo.y, lo.z), at(hi.x, hi.y, lo.z), at(lo.x, hi.y, lo.z),
                            at(lo.x, lo.y, hi.z), at(hi.x, lo.y, hi.z), at(hi.x, hi.y, hi.z), at(lo.x, hi.y, hi.z)};
    // Wound so that the normal points out (left-handed axes, seen from outside).
    AddQuad(p[0], p[3], p[2], p[1], body, camera, r.sortingOrder);  // front (-z)
    AddQuad(p[5], p[6], p[7], p[4], body, camera, r.sortingOrder);  // back (+z)
    AddQuad(p[4], p[7], p[3], p[0], body, camera, r.sortingOrder);  // left (-x)
    AddQuad(p[1], p[2], p[6], p[5], body, camera, r.sortingOrder);  // right (+x)
    AddQuad(p[3], p[7], p[6], p[2], top, camera, r.sortingOrder);   // top
    AddQuad(p[4], p[0], p[1], p[5], body, camera, r.sortingOrder);  // bottom
  };
  const eng::Color body = Shade(shape.color, r);
  switch (shape.kind) {
    case eng::ShapeKind::None:
      return;
    case eng::ShapeKind::Box: {
      const eng::Vec3 h{shape.size.x / 2, shape.size.y, shape.size.z / 2};
      box({-h.x, 0, -h.z}, h, body, Shade(shape.roofColor.value_or(shape.color), r));
      return;
    }
    case eng::ShapeKind::Figure: {
      // For a height of 2 the head is a 0.5 cube from y = 1.5 to 2, on a body 0.6 wide, 0.4 deep
      // and 1.5 high.
      const float head = shape.height * 0.25f, w = shape.height * 0.3f;
      box({-w / 2, 0, -w / 3}, {w / 2, shape.height - head, w / 3}, body, body);
      const eng::Color skin = Shade(shape.headColor, r);
      box({-head / 2, shape.height - head, -head / 2}, {head / 2, shape.height, head / 2}, skin, skin);
      return;
    }
    case eng::ShapeKind::Cylinder: {
      constexpr int kSides = 12;
      eng::Vec3 top[kSides], bottom[kSides], cap[kSides];
      for (int i = 0; i < kSides; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * i / kSides;
        const float x = std::cos(a) * shape.radius, z = std::sin(a) * shape.radius;
        top[i] = at(x, shape.height, z);
        bottom[i] = at(x, 0, z);
        // Reversed so that the cap's normal points up; in the order of growing angle it would
        // point down, and AddFace would cull the cap when seen from above.
        cap[kSides - 1 - i] = top[i];
      }
      for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        AddQuad(bottom[i], top[i], top[j], bottom[j], body, camera, r.sortingOrder);
      }
      AddFace(cap, body, camera, r.sortingOrder);
      return;
    }
    case eng::ShapeKind::GroundQuad: {
      const float hx = shape.size.x / 2, hz = shape.size.z / 2;
      // Moves a sorting order of 0 or less to -1000 or below, where Draw compares by order before
      // depth, so that the ground is painted first.
      AddQuad(at(-hx, 0, -hz), at(-hx, 0, hz), at(hx, 0, hz), at(hx, 0, -hz), body, camera, r.sortingOrder - 1000);
      return;
    }
  }
}

void WorldPainter::AddSprite(const eng::Renderer& r, const eng::Camera& camera) {
  const auto& s = static_cast<const eng::SpriteRenderer&>(r);
  const eng::Transform& t = r.transform();
  const float hx = s.size.x / 2, hy = s.size.y / 2;
  const TextureCache::Entry* tex = s.sprite.empty() ? nullptr : textures_.Get({s.bundle, s.sprite});
  // Culling is off, which also skips the lighting: a sprite shows from both sides in its plain
  // colour. Without a texture the quad is filled with that colour.
  AddQuad(t.TransformPoint({-hx, -hy, 0}), t.TransformPoint({-hx, hy, 0}), t.TransformPoint({hx, hy, 0}),
          t.TransformPoint({hx, -hy, 0}), Shade(s.color, r), camera, r.sortingOrder, tex ? tex->texture : nullptr,
          false);
}

void WorldPainter::AddText(const eng::Renderer& r, const eng::Camera& camera) {
  const auto& m = static_cast<const eng::TextMesh&>(r);
  const std::string text = m.DisplayText();
  if (text.empty()) return;
  const eng::Transform& t = r.transform();
  const eng::Vec3 centre = t.Position();
  const eng::Vec3 s = project_(centre);
  // Projects a second point one text height away along the camera's up axis; the vertical distance
  // between the two on screen is the height in pixels. A distance of 50 asks for size 40, and the
  // clamp keeps the size within 4 to 200.
  const eng::Vec3 s2 = project_(centre + camera.transform().TransformDirection({0, 1, 0}) * (m.size * t.LossyScale().y));
  if (s.z < camera.nearClipPlane) return;
  const int pixels = std::clamp(static_cast<int>(std::lround(std::abs(s2.y - s.y) * 0.8f)), 4, 200);
  const eng::Color c = Shade(m.color, r);
  TextKey key;
  key.text = text;
  key.pixels = pixels;
  key.align = 1;
  // The text is requested at full alpha and its transparency goes into the vertex alpha below, so
  // a fade alone leaves the request unchanged.
  const TextCache::Entry* e = texts_.Get(key, {c.r, c.g, c.b, 1});
  if (!e || !e->texture) return;
  const float x = viewport_.x + s.x - e->width / 2.0f, y = viewport_.y + viewport_.height - s.y - e->height / 2.0f;
  const SDL_Color sc{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255))};
  const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
  const auto first = static_cast<uint32_t>(points_.size());
  points_.insert(points_.end(),
                 {{{x, y + h}, sc, {0, 1}}, {{x, y}, sc, {0, 0}}, {{x + w, y}, sc, {1, 0}}, {{x + w, y + h}, sc, {1, 1}}});
  faces_.push_back({s.z, r.sortingOrder, first, 4, e->texture});
}

void WorldPainter::Draw(eng::World& world, const Viewport& viewport) {
  viewport_ = viewport;
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) return;
  faces_.clear();
  points_.clear();
  cameraPosition_ = camera->transform().Position();
  cameraForward_ = camera->transform().Forward();
  project_ = eng::ScreenProjection(*camera);
  for (eng::Renderer* r : eng::VisualRegistry::Of(world).All()) {
    if (!r->IsActiveAndEnabled() || !camera->ShowsLayer(r->gameObject().Layer())) continue;
    switch (r->Kind()) {
      case eng::RenderKind::Model: AddModel(*r, *camera); break;
      case eng::RenderKind::Sprite: AddSprite(*r, *camera); break;
      case eng::RenderKind::Text: AddText(*r, *camera); break;
      default: break;  // particle and trail markers have nothing to show yet
    }
  }
  // Farthest first; the ground below everything at the same depth, then by sorting order.
  std::stable_sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
    if (a.order != b.order && (a.order <= -1000 || b.order <= -1000)) return a.order < b.order;
    if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;
    return a.order < b.order;
  });
  const SDL_Rect clip{viewport.x, viewport.y, viewport.width, viewport.height};
  SDL_RenderSetClipRect(renderer_, &clip);
  // Consecutive faces that share a texture and a blend mode are one call, in the same order.
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  auto flush = [&] {
    if (!batchIndices_.empty())
      SDL_RenderGeometry(renderer_, texture, batchPoints_.data(), static_cast<int>(batchPoints_.size()),
                         batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    batchPoints_.clear();
    batchIndices_.clear();
  };
  for (const Face& f : faces_) {
    const SDL_Vertex* points = points_.data() + f.first;
    // One corner is enough to test, as all corners of a face share a colour.
    const SDL_BlendMode mode = points[0].color.a >= 255 && !f.texture ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode != blend || f.texture != texture) {
      // The pending batch was collected under the old texture and mode, so it must go out before
      // either changes.
      flush();
      if (mode != blend) SDL_SetRenderDrawBlendMode(renderer_, mode);
      blend = mode;
      texture = f.texture;
    }
    const int base = static_cast<int>(batchPoints_.size());
    batchPoints_.insert(batchPoints_.end(), points, points + f.count);
    // Fans triangles from the first corner: a quad gives (0, 1, 2) and (0, 2, 3), offset by where
    // its points start in the batch.
    for (int i = 1; i + 1 < static_cast<int>(f.count); ++i)
      batchIndices_.insert(batchIndices_.end(), {base, base + i, base + i + 1});
  }
  flush();
}

}  // namespace fe
