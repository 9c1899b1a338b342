/*
 * Drives the indicators over a student by tweening materials, sprite sizes and text. ReadFields
 * keeps the object references of the template and Awake resolves them into the members the Show
 * methods use, so ReadFields has to run before Awake. The ring, bar and money calls first kill the
 * tweens left on their target, then set the start value and start new ones. An indicator that is
 * not set ends in Missing.
 */
#include "simulation/students/emoji.hpp"

#include "data/records/data_manager.hpp"
#include "data/util/gf_util.hpp"
#include "engine/core/format.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/render_tweens.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"

namespace GF {

namespace {
// The first thirteen names stand in the order of the objects array in Awake, and Missing uses the
// index as a bit number. A new name must keep both in step and the total within 32.
constexpr const char* kObjectFields[] = {
    "objProgress", "objSubjectOne", "objSubjectTwo", "objSubjectThree", "objSubjectFour", "objMoto", "objYLJ", "objWJJ",
    "objZTC",      "objZZJ",        "objRepletion",  "objIll",          "objIllProgress", "Toast",   "txtMsg", "Text"};
constexpr const char* kFill = "_Fill";
const eng::Vec3 kFacing{-45, -45, 0};
const eng::Quat kFacingTurn = eng::Quat::Euler(kFacing);  // worked out once, not each frame
const eng::Vec3 kMoneyStart{0, 0.25f, 0.5f};
constexpr float kMoneyTop = 0.75f;
constexpr float kToastSeconds = 2.5f;

eng::Renderer* RingOf(eng::GameObject& owner) {
  eng::Transform* child = owner.transform().GetChild(0);
  return child ? child->gameObject().GetComponent<eng::Renderer>() : nullptr;
}
}  // namespace

void Emoji::ReadFields(const eng::Json& j) {
  // A second read replaces the references instead of adding to them.
  refs_.clear();
  for (const char* f : kObjectFields) {
    eng::ObjectRef ref = eng::ReadObjectRef(j, f);
    if (!ref.Empty()) refs_.emplace_back(f, std::move(ref));
  }
}

void Emoji::Awake() {
  eng::Ref<eng::GameObject>* objects[] = {
      &objProgress, &objSubjectOne, &objSubjectTwo, &objSubjectThree, &objSubjectFour, &objMoto,       &objYLJ,
      &objWJJ,      &objZTC,        &objZZJ,        &objRepletion,    &objIll,         &objIllProgress};
  for (const auto& [field, ref] : refs_) {
    eng::GameObject* go = eng::ResolveObjectRef(*this, ref, field);
    bool placed = false;
    // The bound is the objects array, not the name list, so the last three names are left for the
    // component lookups below.
    for (size_t i = 0; i < std::size(objects); ++i)
      if (field == kObjectFields[i]) {
        *objects[i] = go;
        placed = true;
      }
    if (placed || !go) continue;
    if (field == "Toast")
      Toast = go->GetComponent<eng::SpriteRenderer>();
    else if (field == "txtMsg")
      txtMsg = go->GetComponent<eng::TextMesh>();
    else if (field == "Text")
      Text = go->GetComponent<eng::TextMesh>();
  }
}

// Warns once per field and Emoji. The index of the name picks a bit in missing_: objMoto is index
// 5, so it sets 32, and the next call returns before logging.
void Emoji::Missing(const char* field) {
  for (size_t i = 0; i < std::size(kObjectFields); ++i)
    if (std::string_view(field) == kObjectFields[i]) {
      if (missing_ & (1u << i)) return;
      missing_ |= 1u << i;
    }
  eng::Log::Warning("Emoji '" + gameObject().Path() + "': " + field + " is not set; nothing is shown");
}

// Set again each frame, so the indicators keep one facing while the student under them turns.
void Emoji::LateUpdate() { transform().SetRotation(kFacingTurn); }

void Emoji::RunRing(eng::GameObject& ringOwner, float time) {
  ringOwner.SetActive(true);
  eng::Renderer* ring = RingOf(ringOwner);
  if (!ring) return;
  // Without this, a ring restarted early would have two tweens writing the fill, and the older one
  // would switch the object off on completion.
  eng::Tweens::Kill(eng::RenderTweens::TargetOf(ring->material()));
  ring->material().SetFloat(kFill, 360);
  // The completion holds a Ref and asks for the live object, as the owner may be gone when the
  // time is up.
  eng::Ref<eng::GameObject> owner(&ringOwner);
  eng::RenderTweens::Float(ring->material(), kFill, 0, time).SetEase(eng::Ease::Linear).OnComplete([owner] {
    if (eng::GameObject* o = owner.GetLive()) o->SetActive(false);
  });
}

void Emoji::ShowProgress(float time) {
  if (!objProgress) return Missing("objProgress");
  RunRing(*objProgress, time);
}

void Emoji::ShowBar(const eng::Ref<eng::GameObject>& bar, const char* field, float oldValue, float newValue,
                    float duration) {
  if (!bar) return Missing(field);
  bar->SetActive(true);
  std::vector<eng::Renderer*> renderers = bar->GetComponentsInChildren<eng::Renderer>(true);
  // An earlier run may still be fading the bar out or have left it transparent, so fades are
  // stopped and the colour is restored.
  for (eng::Renderer* r : renderers) {
    eng::Tweens::Kill(eng::RenderTweens::TargetOf(r->material()));
    r->material().SetColor(eng::Color::White());
  }
  eng::Transform* child = bar->transform().GetChild(1);
  eng::SpriteRenderer* sprite = child ? child->gameObject().GetComponent<eng::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  eng::Tweens::Kill(sprite);
  // Values are fractions of the full height: going from 0.5 to 1 grows the sprite from 0.44 to
  // 0.88.
  sprite->size = {kBarWidth, oldValue * kBarHeight};
  eng::Ref<eng::GameObject> barRef = bar;
  // The sprite is also the tween's target, which is how the Kill above finds it on the next call.
  // On completion the bar fades out in a quarter of a second but its object stays active.
  eng::Tweens::Value(oldValue * kBarHeight, newValue * kBarHeight, duration, [sprite](float h) { sprite->size.y = h; })
      .SetEase(eng::Ease::Linear)
      .SetTarget(sprite)
      .OnComplete([barRef] {
        eng::GameObject* b = barRef.GetLive();
        if (!b) return;
        for (eng::Renderer* r : b->GetComponentsInChildren<eng::Renderer>(true))
          eng::RenderTweens::Color(r->material(), eng::Color(1, 1, 1, 0), 0.25f).SetEase(eng::Ease::Linear);
      });
}

// A call while a bubble is up is dropped, not queued. The flag is set only after the text and both
// components are known to exist, so a state without a message does not block the next one.
void Emoji::ShowToast(int state) {
  if (isShowing) return;
  std::string text = DataManager::Instance().GetToastMsg(state);
  if (text.empty()) return;
  if (!Toast || !txtMsg) return Missing(!Toast ? "Toast" : "txtMsg");
  isShowing = true;
  txtMsg->SetText(text);
  eng::RenderTweens::Fade(Toast->material(), 1, 0.15f).SetEase(eng::Ease::Linear);
  eng::RenderTweens::Fade(txtMsg->material(), 1, 0.1f).SetEase(eng::Ease::Linear);
  eng::Ref<Emoji> self(this);
  tweener = GFUtil::Instance().Delay2Do(kToastSeconds, [self] {
    Emoji* e = self.GetLive();
    if (!e) return;
    eng::RenderTweens::Fade(e->Toast->material(), 0, 0.15f).SetEase(eng::Ease::Linear);
    eng::RenderTweens::Fade(e->txtMsg->material(), 0, 0.1f).SetEase(eng::Ease::Linear);
    e->isShowing = false;
  });
}

void Emoji::ShowIll(bool show) {
  if (!objIll) return Missing("objIll");
  objIll->SetActive(show);
}

void Emoji::AddMoney(float money) {
  if (!Text) return Missing("Text");
  eng::Transform& t = Text->transform();
  // The rise and the fade have different targets, the transform and the material, so each needs
  // its own Kill before a new amount starts over.
  eng::Tweens::Kill(&t);
  eng::Tweens::Kill(eng::RenderTweens::TargetOf(Text->material()));
  t.SetLocalPosition(kMoneyStart);
  eng::Color c = Text->material().color();
  c.a = 1;
  Text->material().SetColor(c);
  Text->SetText("+" + eng::ToStringF(money, 0));
  // The amount climbs from 0.25 to 0.75 in one second, stays opaque for the first half and fades
  // in the second, so both end together.
  eng::Tweens::LocalMoveY(t, kMoneyTop, 1).SetEase(eng::Ease::Linear);
  eng::RenderTweens::Fade(Text->material(), 0, 0.5f).SetDelay(0.5f).SetEase(eng::Ease::Linear);
}

// 125 gives "02:05"; minutes do not roll over into hours, so 3600 gives "60:00".
std::string Emoji::CountdownText(int seconds) { return eng::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60); }

void Emoji::ShowIllProgress(int time) {
  if (!objIllProgress) return Missing("objIllProgress");
  RunRing(*objIllProgress, static_cast<float>(time));
  eng::Transform* child = objIllProgress->transform().GetChild(2);
  eng::TextMesh* label = child ? child->gameObject().GetComponent<eng::TextMesh>() : nullptr;
  if (!label) return;
  label->SetText(CountdownText(time));
  // Stops an earlier countdown, or two tweens would write the same label in turn.
  eng::Tweens::Kill(label);
  // Runs from time to 0 in time seconds, so the label loses one per second in step with the ring.
  eng::Tweens::Value(time, 0, static_cast<float>(time), [label](int v) { label->SetText(CountdownText(v)); })
      .SetEase(eng::Ease::Linear)
      .SetTarget(label);
}

void Emoji::OnDestroy() {
  // Cancels the pending end of a speech bubble along with the component.
  tweener.Kill();
  eng::Tweens::Kill(this);
}

}  // namespace GF
