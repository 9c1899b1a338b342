/*
 * Ties each UI component class to the string by which template data names it, through one registry
 * call per class. Nothing here registers itself at static initialisation, so a caller has to run
 * the function before it loads a template that uses these names.
 */
#include "engine/ui/register_ui.hpp"

#include "engine/core/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/grid_layout_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/particle_effect.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scratch_image.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/skeleton_animation.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/touch_camera.hpp"
#include "engine/ui/touch_input_controller.hpp"

namespace eng {

void RegisterUiComponents() {
  ComponentRegistry& r = ComponentRegistry::Global();
  // The string is the key that the data uses: a class may be renamed freely while its string
  // stays, but a changed string breaks the templates that hold it. A new component needs its own
  // line here as well as its include.
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Image>("Image");
  r.Register<RawImage>("RawImage");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Toggle>("Toggle");
  r.Register<ToggleGroup>("ToggleGroup");
  r.Register<ScrollRect>("ScrollRect");
  r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.Register<GridLayoutGroup>("GridLayoutGroup");
  r.Register<ContentSizeFitter>("ContentSizeFitter");
  r.Register<RectMask2D>("RectMask2D");
  r.Register<ScratchImage>("ScratchImage");
  r.Register<SkeletonAnimation>("SkeletonAnimation");
  r.Register<ParticleEffect>("ParticleEffect");
  r.Register<Camera>("Camera");
  r.Register<TouchInputController>("TouchInputController");
  r.Register<TouchCamera>("TouchCamera");
}

}  // namespace eng
