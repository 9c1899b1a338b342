/*
 * Copies the preferred size of the layout group on the same object to its rectangle, on the axes
 * set to PreferredSize. While enabled it has its settings watched by the ui system, and both
 * enabling and disabling mark the layout dirty.
 */
#include "engine/ui/content_size_fitter.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void ContentSizeFitter::ReadFields(const Json& j) {
  const std::initializer_list<std::pair<const char*, FitMode>> modes = {{"Unconstrained", FitMode::Unconstrained},
                                                                        {"PreferredSize", FitMode::PreferredSize}};
  horizontalFit = ReadEnum(j, "horizontalFit", horizontalFit, modes);
  verticalFit = ReadEnum(j, "verticalFit", verticalFit, modes);
}

void ContentSizeFitter::OnEnable() {
  UiSystem& ui = world().Service<UiSystem>();
  // The cast counts on the function being given the component it was registered with.
  ui.Watch(*this, [](const Component& c) { return static_cast<const ContentSizeFitter&>(c).Settings(); });
  ui.MarkLayoutDirty(gameObject());
}

void ContentSizeFitter::OnDisable() {
  UiSystem& ui = world().Service<UiSystem>();
  ui.Unwatch(*this);
  ui.MarkLayoutDirty(gameObject());
}

LayoutSettings ContentSizeFitter::Settings() const {
  // The braces zero the unused slots, so they compare equal between snapshots.
  LayoutSettings v{};
  v[0] = static_cast<float>(horizontalFit);
  v[1] = static_cast<float>(verticalFit);
  return v;
}

void ContentSizeFitter::Fit() {
  auto* group = gameObject().GetComponent<LayoutGroup>();
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!group || !group->Enabled() || !rt) return;
  const Vec2 preferred = group->PreferredSize();
  const Vec2 was = rt->Size();
  Vec2 size = was;
  if (horizontalFit == FitMode::PreferredSize) size.x = preferred.x;
  if (verticalFit == FitMode::PreferredSize) size.y = preferred.y;
  // Writes only on a real change. With only the vertical fit on, a 300 by 100 rectangle whose
  // group prefers 200 by 450 becomes 300 by 450.
  if (!(size == was)) rt->SetSize(size);
}

}  // namespace eng
