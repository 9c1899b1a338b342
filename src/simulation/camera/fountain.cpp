/*
 * Runs one endless tween that writes the offset into the renderer's material; Start reads the
 * duration once, so ReadFields has to come before it.
 */
#include "simulation/camera/fountain.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/renderer.hpp"

namespace GF {

void Fountain::ReadFields(const eng::Json& j) {
  // The check that follows is written as "not above 0" so that NaN, for which the comparison is
  // false, is refused along with zero and negative values.
  duration = eng::ReadFloat(j, "duration", duration);
  // An endless loop of no length would never advance.
  if (!(duration > 0)) throw eng::FieldError("duration", "field 'duration' must be above 0");
}

void Fountain::Start() {
  eng::Ref<eng::Renderer> renderer = GetComponent<eng::Renderer>();
  tweener = eng::Tweens::To<eng::Vec2>([] { return eng::Vec2{0, 0}; },
                                       [renderer](eng::Vec2 v) {
                                         if (eng::Renderer* r = renderer.GetLive()) r->material().SetMainTextureOffset(v);
                                       },
                                       eng::Vec2{0, 1}, duration)
                .SetEase(eng::Ease::Linear)
                .SetLoops(-1, eng::LoopType::Restart)
                .SetLink(this);
}

void Fountain::OnDestroy() {
  tweener.Kill();
}

}  // namespace GF
