/*
 * Drives the drifting tip with one named routine, Do, which tweens the element leg by leg between
 * the side marks and puts it back at its origin once it is above the top mark. Start records the
 * origin, so DoAction, which first returns the element there, must not run before it. A tap sends
 * the camera to the current visitor, schedules that visitor's own OnClick and ends the drift
 * through Close. m_isRight carries the side of the next leg between steps.
 */
#include "simulation/events/god_man_item.hpp"

#include "data/records/data_manager.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/god_man_spine.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("GodManItem", &GodManItem::ResetInstance);

// Null when the object was not resolved or is gone, which is why callers test each point before
// use.
eng::Transform* Of(const eng::Ref<eng::GameObject>& go) {
  eng::GameObject* g = go.GetLive();
  return g ? &g->transform() : nullptr;
}
}  // namespace

void GodManItem::ReadFields(const eng::Json& j) {
  originRef_ = eng::ReadObjectRef(j, "transOrigin");
  leftRef_ = eng::ReadObjectRef(j, "transLeft");
  rightRef_ = eng::ReadObjectRef(j, "transRight");
  topRef_ = eng::ReadObjectRef(j, "transTop");
  doActionOnStart = eng::ReadBool(j, "doActionOnStart", doActionOnStart);
}

eng::Transform* GodManItem::transOrigin() const { return Of(origin_); }
eng::Transform* GodManItem::transLeft() const { return Of(left_); }
eng::Transform* GodManItem::transRight() const { return Of(right_); }
eng::Transform* GodManItem::transTop() const { return Of(top_); }

void GodManItem::Awake() {
  origin_ = eng::ResolveObjectRef(*this, originRef_, "transOrigin");
  left_ = eng::ResolveObjectRef(*this, leftRef_, "transLeft");
  right_ = eng::ResolveObjectRef(*this, rightRef_, "transRight");
  top_ = eng::ResolveObjectRef(*this, topRef_, "transTop");
  eng::Transform* element = transOrigin();
  eng::Button* button = element ? element->gameObject().GetComponent<eng::Button>() : nullptr;
  if (button) {
    eng::Ref<GodManItem> self(this);
    button->onClick.AddListener([self] {
      if (GodManItem* s = self.GetLive()) s->OnClick();
    });
  }
}

void GodManItem::Start() {
  Instance = this;
  if (eng::Transform* element = transOrigin()) m_originPos = element->Position();
  // True means the element counts as being on the right, so the first leg goes left.
  m_isRight = true;
  if (doActionOnStart) DoAction();
}

void GodManItem::DoAction() {
  if (!DataManager::Instance().config.GodManTips) return;
  if (!transOrigin() || !transLeft() || !transRight() || !transTop()) {
    MyDebug::LogError("'" + gameObject().Path() + "' GodManItem lacks one of its reference points; it stays still");
    return;
  }
  // Stopping the old routine first keeps a repeated call from leaving two of them moving the same
  // element.
  StopCoroutine("Do");
  BackToOrigin();
  StartCoroutine("Do", Do());
}

// The points are looked up anew on each leg, and the routine ends if one has disappeared.
eng::Routine GodManItem::Do() {
  for (;;) {
    eng::Transform* element = transOrigin();
    if (!element || !transLeft() || !transRight() || !transTop()) co_return;
    const eng::Vec3 at = element->Position();
    const float top = transTop()->Position().y;
    // Each leg climbs 150 to 300: from y 100 a draw of 200 aims at 300.
    const float y = at.y + eng::Random::Range(150.0f, 300.0f);
    float x = m_isRight ? transLeft()->Position().x : transRight()->Position().x;
    // A leg that reaches the top mark also runs 100 past the side mark, so with the left mark at x
    // 0 it ends at -100, and the jump back happens beyond the edge.
    if (y >= top) x += m_isRight ? -kBeyondEdge : kBeyondEdge;
    leg_ = eng::Tweens::Move(*element, {x, y, 0}, kLegSeconds).SetEase(eng::Ease::Linear).SetUpdate(true);
    m_isRight = !m_isRight;
    // Real seconds match the tween's SetUpdate(true); with scaled time the wait and the leg would
    // drift apart whenever the game is slowed or paused.
    co_await eng::WaitRealSeconds(kLegSeconds);
    element = transOrigin();
    if (element && transTop() && element->Position().y > transTop()->Position().y) BackToOrigin();
  }
}

// The running leg is killed before the position is set, or it would pull the element away again.
void GodManItem::BackToOrigin() {
  leg_.Kill();
  if (eng::Transform* element = transOrigin()) {
    eng::Tweens::Kill(*element);
    element->SetPosition(m_originPos);
  }
  m_isRight = true;
}

void GodManItem::OnClick() {
  GodMan* god = GodMan::Current();
  if (!god) {
    eng::Log::Warning("god-of-wealth tip tapped with no visitor on the map");
  } else {
    MVC::Facade::getInstance().SendNotification(MSG::MoveCamera,
                                                MVC::Params{&god->gameObject(), GodManSpine::kMoveSize});
    eng::Ref<GodMan> target(god);
    // A second tap replaces the pending call instead of adding another.
    offer_.Kill();
    // The visitor may be gone by then; the call then does nothing.
    offer_ = eng::DelayRealtime(kOfferDelay, [target] {
      if (GodMan* g = target.GetLive()) g->OnClick();
    }, eng::Ref<eng::Object>(this));
  }
  // The tip goes home even when there was no visitor to lead to.
  Close();
}

void GodManItem::Close() {
  StopCoroutine("Do");
  BackToOrigin();
}

void GodManItem::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace GF
