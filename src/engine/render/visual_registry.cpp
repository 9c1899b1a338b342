/*
 * Keeps a flat list of renderers in which each one stores its own slot, so lookup, adding and
 * removal need no search.
 */
#include "engine/render/visual_registry.hpp"

#include <algorithm>

namespace eng {

namespace {
constexpr size_t kUnlisted = static_cast<size_t>(-1);
}

size_t VisualRegistry::Count(RenderKind kind) const {
  return static_cast<size_t>(
      std::count_if(renderers_.begin(), renderers_.end(), [kind](const Renderer* r) { return r->Kind() == kind; }));
}

// The pointer comparison matters as well as the range: a slot number alone could belong to another
// registry's list.
bool VisualRegistry::Contains(const Renderer& r) const {
  return r.registrySlot_ < renderers_.size() && renderers_[r.registrySlot_] == &r;
}

void VisualRegistry::Add(Renderer& r) {
  if (Contains(r)) return;
  r.registrySlot_ = renderers_.size();
  renderers_.push_back(&r);
}

void VisualRegistry::Remove(Renderer& r) {
  if (!Contains(r)) return;
  const size_t slot = r.registrySlot_;
  // The last renderer fills the gap: removing A from [A, B, C] leaves [C, B]. The removed slot is
  // reset last because r may itself be the last entry.
  renderers_[slot] = renderers_.back();
  renderers_[slot]->registrySlot_ = slot;
  renderers_.pop_back();
  r.registrySlot_ = kUnlisted;
}

}  // namespace eng
