/*
 * Resolves slash-separated names to objects. FindObjectByPath matches the first part against the
 * roots and hands the rest to FindRelative, which walks one step per part. Objects being destroyed
 * are skipped when matching names, and an inactive match is kept only until an active one turns
 * up.
 */
#include "engine/core/object_path.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace eng {

GameObject* FindObjectByPath(World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  GameObject* inactiveMatch = nullptr;
  for (const auto& o : world.Objects()) {
    if (o->transform().Parent() || o->IsDestroying() || o->Name() != first) continue;
    // A trailing slash leaves rest empty, so "UIRoot/" finds the root itself.
    GameObject* found = rest.empty() ? o.get() : FindRelative(*o, rest);
    if (!found) continue;
    if (found->ActiveInHierarchy()) return found;
    if (!inactiveMatch) inactiveMatch = found;
  }
  // Even an inactive root wins over an active non-root of the same name, and a path with a slash
  // never reaches the wider search.
  if (inactiveMatch || slash != std::string_view::npos) return inactiveMatch;
  for (const auto& o : world.Objects()) {
    if (o->IsDestroying() || o->Name() != path) continue;
    if (o->ActiveInHierarchy()) return o.get();
    if (!inactiveMatch) inactiveMatch = o.get();
  }
  return inactiveMatch;
}

GameObject* FindRelative(GameObject& from, std::string_view path) {
  Transform* cur = &from.transform();
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part == "..") {
      // Stepping above a root makes cur null, which ends the walk with no result.
      cur = cur->Parent();
    } else if (!part.empty() && part != ".") {
      Transform* next = nullptr;
      for (Transform* c : cur->Children()) {
        if (c->gameObject().Name() == part && !c->gameObject().IsDestroying()) {
          next = c;
          break;
        }
      }
      cur = next;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur ? &cur->gameObject() : nullptr;
}

}  // namespace eng
