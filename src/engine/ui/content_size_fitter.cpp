#include "engine/ui/content_size_fitter.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void ContentSizeFitter::ReadFields(const Json& j) {
  const std::initializer_list<std::pair<const char*, FitMode>> modes = {{"Unconstrained", FitMode::Unconstrained},
                                                                        {"PreferredSize", FitMode::PreferredSize}};
  horizontalFit = ReadEnum(j, "horizontalFit", horizontalFit, modes);
  verticalFit = ReadEnum(j, "verticalFit", verticalFit, modes);
}

void ContentSizeFitter::Fit() {
  auto* group = gameObject().GetComponent<LayoutGroup>();
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!group || !group->Enabled() || !rt) return;
  const Vec2 preferred = group->PreferredSize();
  Vec2 size = rt->Size();
  if (horizontalFit == FitMode::PreferredSize) size.x = preferred.x;
  if (verticalFit == FitMode::PreferredSize) size.y = preferred.y;
  if (!(size == rt->Size())) rt->SetSize(size);
}

}  // namespace eng
