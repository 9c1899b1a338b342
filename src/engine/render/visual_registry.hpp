// The renderers of one world that are enabled on active objects, kept up to date by their
// enable and disable (a destroyed renderer leaves at the end of its frame), so the front end
// lists what to draw without walking the scene tree. The world pose of each is its
// transform()'s Position(), Rotation() and LossyScale().
#pragma once
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class VisualRegistry : public WorldService {
 public:
  // The registry of that world (made on first use, empty).
  static VisualRegistry& Of(World& world) { return world.Service<VisualRegistry>(); }

  // Every listed renderer, each once; order is that of enabling, except that a renderer leaving
  // moves the last one into its place. Changes only when a renderer is enabled or disabled.
  const std::vector<Renderer*>& All() const { return renderers_; }
  size_t Count() const { return renderers_.size(); }
  size_t Count(RenderKind kind) const;
  bool Contains(const Renderer& r) const;

 private:
  friend class Renderer;
  void Add(Renderer& r);
  void Remove(Renderer& r);
  std::vector<Renderer*> renderers_;
};

}  // namespace eng
