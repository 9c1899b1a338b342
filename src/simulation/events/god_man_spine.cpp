/*
 * Keeps the banner's place and its stored flag in step with the visitor. Awake reads the flag and,
 * if it was set, has the visitor built again; the visitor's Start then calls DoAction to slide the
 * banner out, and its OnClick calls Close. OnDestroy writes the flag back for the next Awake.
 */
#include "simulation/events/god_man_spine.hpp"

#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/button.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/stored_counts.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("GodManSpine", &GodManSpine::ResetInstance);

eng::Transform* ParentOf(eng::Transform& t) { return t.Parent(); }
}  // namespace

void GodManSpine::Awake() {
  Instance = this;
  if (eng::Transform* parent = ParentOf(transform())) parent->SetAsLastSibling();
  if (eng::Button* button = GetComponent<eng::Button>()) {
    eng::Ref<GodManSpine> self(this);
    button->onClick.AddListener([self] {
      if (GodManSpine* s = self.GetLive()) s->OnClick();
    });
  }
  isShow = ReadStoredFlag(StoredKeys::MapIndexKey(StoredKeys::GodManInit)) == 1;
  // The visitor was waiting when the map was left: it comes back.
  if (isShow && GameManager::Instance) GameManager::Instance->BuildGodMan();
}

// Does not test isShow, because Awake may have restored it to true while the banner is still in.
// Each call moves it another 280, so a Close must come between two calls.
void GodManSpine::DoAction() {
  if (eng::Transform* parent = ParentOf(transform())) parent->SetAsFirstSibling();
  isShow = true;
  Slide(kSlide, false);
}

void GodManSpine::Close() {
  if (!isShow) return;  // a second close would slide it off the screen
  isShow = false;
  Slide(-kSlide, true);
}

// The move is relative. If a close comes 0.1 s into the slide out, the first slide is finished at
// +280 and the new one takes it back by 280 to where it began.
void GodManSpine::Slide(float dx, bool toBackAtEnd) {
  slide_.Kill(true);  // a slide under way ends where it was going, so each one is a whole step
  eng::Ref<GodManSpine> self(this);
  slide_ = eng::Tweens::LocalMove(transform(), {dx, 0, 0}, kSlideSeconds)
               .SetRelative()
               .SetEase(eng::Ease::Linear)
               .SetUpdate(true)
               .OnComplete([self, toBackAtEnd] {
                 GodManSpine* s = self.GetLive();
                 if (!s || !toBackAtEnd) return;
                 // The parent goes last among its siblings only when the banner is fully in;
                 // DoAction puts it first.
                 if (eng::Transform* parent = ParentOf(s->transform())) parent->SetAsLastSibling();
               });
}

void GodManSpine::OnClick() {
  GodMan* god = GodMan::Current();
  if (!god) {
    eng::Log::Warning("god-of-wealth banner tapped with no visitor on the map");
    return;
  }
  MVC::Facade::getInstance().SendNotification(MSG::MoveCamera, MVC::Params{&god->gameObject(), kMoveSize});
}

void GodManSpine::OnDestroy() {
  // Saves whether the banner was out at this moment, not whether a visitor exists.
  eng::StoredSettings::SetInt(StoredKeys::MapIndexKey(StoredKeys::GodManInit), isShow ? 1 : 0);
  if (Instance == this) Instance = nullptr;
}

}  // namespace GF
