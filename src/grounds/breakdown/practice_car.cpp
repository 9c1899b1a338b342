/*
 * Takes a practice car from a chance breakdown through its repair and back to service. ToBreak
 * records and saves the breakdown, Break shows the broken look and notifies the maintainers, and
 * Repairing starts a countdown and a ring. The end of the ring, not of the countdown, calls
 * Repaired and then pays the maintainer. All cars share the count of broken cars in GameManager,
 * while breakInfo is stored per car and restored in Start. The rest keeps the body, indicator and
 * smoke matched to the current level model.
 */
#include "grounds/breakdown/practice_car.hpp"

#include <cmath>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/json.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/render_tweens.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "framework/windows/ui_manager.hpp"
#include "grounds/breakdown/garage.hpp"
#include "simulation/campus/map_point.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/template.hpp"
#include "framework/media/asset_manager.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

// Climbs from the object through its parents and stops at the first one with a source name, or at
// the root with an empty result.
std::string SourceFileOf(const eng::GameObject& object) {
  const eng::Transform* t = &object.transform();
  std::string file = object.SourceName();
  while (file.empty() && t->Parent()) {
    t = t->Parent();
    file = t->gameObject().SourceName();
  }
  return file;
}

bool CheckCarPoints(const MapPoint& points, std::string_view list, size_t count, bool exactly) {
  size_t n = 0;
  // OutPos is a single point rather than a list, so it counts as 1 or 0. A name for which
  // ListField gives no list counts as 0 points.
  if (list == "OutPos") {
    n = points.OutPos ? 1 : 0;
  } else if (const MapPoint::Points* l = const_cast<MapPoint&>(points).ListField(list)) {
    n = l->size();
  }
  // With 5 points and a count of 4, the exact check fails and the "at least" check passes.
  if (exactly ? n == count : n >= count) return true;
  const std::string file = SourceFileOf(points.gameObject());
  MyDebug::LogError((file.empty() ? std::string("the map") : file) + ": MapPoint." + std::string(list) + " has " +
                    std::to_string(n) + " points; the car ground needs " + (exactly ? "" : "at least ") +
                    std::to_string(count));
  return false;
}

// Only the references are read here; Awake resolves them into objects.
void PracticeCar::ReadFields(const eng::Json& j) {
  emojiRef_ = eng::ReadObjectRef(j, "objEmoji");
  breakCarRef_ = eng::ReadObjectRef(j, "objBreakCar");
  breakEftRef_ = eng::ReadObjectRef(j, "BreakEft");
  repairEftRef_ = eng::ReadObjectRef(j, "RepairEft");
}

void PracticeCar::Awake() {
  GroundStation::Awake();
  // An object that was already set before Awake is kept, and only empty ones are resolved from the
  // stored references.
  if (!objEmoji) objEmoji = eng::ResolveObjectRef(*this, emojiRef_, "objEmoji");
  if (!objBreakCar) objBreakCar = eng::ResolveObjectRef(*this, breakCarRef_, "objBreakCar");
  if (!BreakEft) BreakEft = eng::ResolveObjectRef(*this, breakEftRef_, "BreakEft");
  if (!RepairEft) RepairEft = eng::ResolveObjectRef(*this, repairEftRef_, "RepairEft");
}

void PracticeCar::Start() {
  GroundStation::Start();
  _anim.clear();
  for (eng::Animation* a : gameObject().GetComponentsInChildren<eng::Animation>(true)) _anim.emplace_back(a);
  FindBody();
  // A car stored as broken gets its broken look here at once, and its notification goes out to the
  // maintainers again.
  LoadBreak();
  if (data) {
    eng::Ref<PracticeCar> self(this);
    // The first callback takes the indicator off the old body before the level changes; the second
    // finds the new body and puts the indicator on it.
    data->LevelUpBrforeCallback.Add(*this, [self] {
      if (PracticeCar* c = self.Get()) c->LeveUpBefore();
    });
    data->LevelUpCallback.Add(*this, [self] {
      if (PracticeCar* c = self.Get()) c->LevelUp();
    });
  }
}

// Level 3 gives 7.5 + 1.5 * 2 = 10.5. A car without data drives as level 1.
float PracticeCar::DriveSpeed() const { return 7.5f + 1.5f * static_cast<float>((data ? data->Level : 1) - 1); }

void PracticeCar::PlayAnim(const std::string& name) { PlayVehicleClip(_anim, name); }

void PracticeCar::FindBody() {
  objBody = VehicleBodyOf(data);
}

void PracticeCar::EmojiOnBody() {
  eng::GameObject* e = objEmoji.Get();
  eng::GameObject* body = objBody.Get();
  if (!e || !body) return;
  e->transform().SetParent(&body->transform(), false);
  e->transform().SetLocalPosition(kEmojiOnBody);
}

void PracticeCar::EmojiOnRoot() {
  eng::GameObject* e = objEmoji.Get();
  if (!e) return;
  e->transform().SetParent(&transform(), false);
  e->transform().SetLocalPosition(kEmojiOnRoot);
}

void PracticeCar::StartSmoke() {
  // Removes an earlier smoke first, so a repeated start, as in LevelUp, never leaves two on the
  // car.
  StopSmoke();
  eng::GameObject* body = objBody.Get();
  if (!body) return;
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>("effect", "carSmoke");
  if (!t) return;
  if (eng::GameObject* smoke = eng::Instantiate(*t, &body->transform())) {
    smoke->transform().SetLocalPosition(kSmokeAt);
    objEffect = smoke;
  }
}

void PracticeCar::StopSmoke() {
  if (eng::GameObject* e = objEffect.Get()) eng::GameObject::Destroy(e);
  objEffect.Reset();
}

void PracticeCar::LeveUpBefore() { EmojiOnRoot(); }

void PracticeCar::LevelUp() {
  // The body has to be looked up first, because the indicator and the smoke are both attached to
  // objBody.
  FindBody();
  EmojiOnBody();
  if (breakInfo.IsBreak && data)
    if (eng::GameObject* holder = objBreakCar.Get()) {
      eng::Transform& t = holder->transform();
      // Child 0 of the holder is the broken model of level 1. On reaching level 3, child 1 is
      // hidden and child 2 shown; an index beyond the children is skipped.
      if (data->Level >= 2 && data->Level - 2 < t.ChildCount()) t.GetChild(data->Level - 2)->gameObject().SetActive(false);
      if (data->Level >= 1 && data->Level - 1 < t.ChildCount()) t.GetChild(data->Level - 1)->gameObject().SetActive(true);
    }
  if (data && data->IsWork) StartSmoke();
}

// ---- breakdown --------------------------------------------------------------------------------

namespace {
// Shared by all cars, so the missing row is logged once and not in every check round; the process
// reset allows it to be logged again.
bool g_missingRowLogged = false;
const bool kProcessReset = eng::AddProcessReset("PracticeCar", [] { g_missingRowLogged = false; });

// Returns a reference so that ToBreak and Repaired can change the shared count in place. Without a
// GameManager a local number takes its place.
int& BreakCount() {
  static int none = 0;
  return GameManager::Instance ? GameManager::Instance->BreakCarCount : none;
}
bool GarageBuilt() {
  const Carage* g = Carage::Instance;
  return g && g->data && g->data->Level >= 1;
}
void SetActive(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
eng::Renderer* RendererOf(eng::GameObject* o) { return o ? o->GetComponent<eng::Renderer>() : nullptr; }
}  // namespace

// The parts are children of the indicator's first child, not of the indicator itself. The result
// is null when a part is absent, which SetActive and RendererOf accept.
eng::GameObject* PracticeCar::EmojiPart(int i) const {
  eng::GameObject* e = objEmoji.Get();
  if (!e || e->transform().ChildCount() == 0) return nullptr;
  eng::Transform* holder = e->transform().GetChild(0);
  return i < holder->ChildCount() ? &holder->GetChild(i)->gameObject() : nullptr;
}

void PracticeCar::ShowBrokenIndicator() {
  SetActive(objEmoji.Get(), true);
  SetActive(EmojiPart(0), true);
  SetActive(EmojiPart(2), false);
  SetActive(EmojiPart(3), false);
  if (eng::Renderer* ring = RendererOf(EmojiPart(1))) {
    // A ring tween still running would overwrite the fill on its next step, so it is killed before
    // the ring is set back to 360.
    eng::Tweens::Kill(eng::RenderTweens::TargetOf(ring->material()));
    ring->material().SetFloat(eng::Renderer::kFill, 360);
  }
}

void PracticeCar::ShowModel(bool show) {
  if (eng::GameObject* cur = data ? data->ObjCur.Get() : nullptr) cur->SetActive(show);
}

// Changes the record, the count and the indicator but leaves the model alone, because the car may
// still be driving; Break swaps the model later.
void PracticeCar::ToBreak() {
  ++BreakCount();
  breakInfo.IsBreak = true;
  breakInfo.breadType = static_cast<BreadType>(eng::Random::Range(0, 5));
  ShowBrokenIndicator();
  if (!eng::StoredSettings::HasKey(StoredKeys::CarGuide)) {
    // The garage guide is shown only while the garage is at level 0. The key is written after the
    // first breakdown either way, so later breakdowns skip this block.
    const Carage* g = Carage::Instance;
    if (g && g->data && g->data->Level == 0 && GameManager::Instance) GameManager::Instance->ShowGuide(3, objBody.Get());
    eng::StoredSettings::SetInt(StoredKeys::CarGuide, 1);
  }
  // Stored now rather than in Break, so a breakdown is kept even if the program ends during the
  // drive.
  SaveData();
}

// Touches neither breakInfo nor the count, which is why LoadBreak can use it for a car that was
// already broken.
void PracticeCar::Break() {
  SetActive(BreakEft.Get(), true);
  ShowModel(false);
  ShowBrokenIndicator();
  if (eng::GameObject* holder = objBreakCar.Get()) {
    holder->SetActive(true);
    const int level = data ? data->Level : 1;
    // Just one broken model may be visible: at level 2 that is child 1, and every other child is
    // switched off.
    for (int i = 0; i < holder->transform().ChildCount(); ++i)
      holder->transform().GetChild(i)->gameObject().SetActive(i == level - 1);
  }
  // Maintainers answer this with a check half a second later, so the car must already be flagged
  // broken by then.
  SendNotification(MSG::CarRepair);
}

// Writes text such as {"IsBreak":true,"breadType":2}; a repaired car stores false and 5, the value
// of none. LoadBreak reads the same two names, so both methods have to change together.
void PracticeCar::SaveData() const {
  if (!data) return;
  eng::StoredSettings::SetString(StoredKeys::EquipmentCar(data->GUID),
                                 std::string("{\"IsBreak\":") + (breakInfo.IsBreak ? "true" : "false") +
                                     ",\"breadType\":" + std::to_string(static_cast<int>(breakInfo.breadType)) + "}");
}

void PracticeCar::LoadBreak() {
  if (!data) return;
  const std::string key = StoredKeys::EquipmentCar(data->GUID);
  if (!eng::StoredSettings::HasKey(key)) return;
  // Read into a separate record, so text that fails to parse or lacks a field leaves breakInfo as
  // it was.
  BreakInfo read;
  try {
    const eng::Json j = eng::Json::parse(eng::StoredSettings::GetString(key));
    read.IsBreak = j.at("IsBreak").get<bool>();
    read.breadType = static_cast<BreadType>(j.at("breadType").get<int>());
  } catch (const std::exception& e) {
    eng::Log::Warning("stored setting '" + key + "' is not a breakdown record (" + e.what() + "); the car is not broken");
    return;
  }
  const int kind = static_cast<int>(read.breadType);
  // The range is checked for broken cars only, because a repaired car rightly stores kind 5.
  if (read.IsBreak && (kind < 0 || kind > 4)) {
    // A kind outside 0-4 would never be repaired; the stored text stays until the repair.
    eng::Log::Warning("stored setting '" + key + "' has breakdown kind " + std::to_string(kind) + "; read as kind 0");
    read.breadType = BreadType::repair01;
  }
  breakInfo = read;
  if (breakInfo.IsBreak) Break();
}

void PracticeCar::StartBreakCheck() {
  // Ends a loop that is still running, so a car never rolls twice per round.
  StopCoroutine("DelayCheckIsBreak");
  StartCoroutine("DelayCheckIsBreak", DelayCheckIsBreak());
}

void PracticeCar::StopBreakCheck() { StopCoroutine("DelayCheckIsBreak"); }

// Each round waits, rolls once and ends the loop if the car is broken. The first wait comes before
// the first roll, so a drive shorter than 8 seconds cannot break the car by chance.
eng::Routine PracticeCar::DelayCheckIsBreak() {
  for (;;) {
    // The limit lets a roll happen at a count of 3, so a fourth car can still break. At 4 the loop
    // ends until a new drive starts it again.
    if (BreakCount() > kMaxBreakCount) co_return;
    co_await eng::WaitSeconds(kCheckEvery);
    // wudiTime does not prevent a breakdown; it stretches a round from 8 to 9 seconds and drops by
    // 1 each time. The 180 set after a repair therefore lasts 180 rounds, not 180 seconds.
    if (wudiTime > 0) {
      co_await eng::WaitSeconds(kSlowCheckExtra);
      wudiTime -= 1;
    }
    // The count is tested again because other cars may have broken during the wait.
    if (GarageBuilt() && BreakCount() <= kMaxBreakCount) {
      const AdsParameter* row = DataManager::Instance().GetAdsParameter(5);
      if (!row) {
        if (!g_missingRowLogged) MyDebug::LogError("GameData/AdsParameter.json: no row 5; cars do not break by chance");
        g_missingRowLogged = true;
      } else if (eng::Random::Range(0.0f, 100.0f) < row->Parameter1) {
        ToBreak();
      }
    }
    if (breakInfo.IsBreak) co_return;
  }
}

void PracticeCar::ShowCountdown() {
  if (eng::GameObject* part = EmojiPart(3))
    if (auto* text = part->GetComponent<eng::TextMesh>()) {
      char buf[16];
      // 75 seconds are shown as 01:15 and the default 360 as 06:00.
      std::snprintf(buf, sizeof buf, "%02d:%02d", _duration / 60, _duration % 60);
      text->SetText(buf);
    }
}

void PracticeCar::Repairing(float duration, Maintainer* maintrainer) {
  isRepairing = true;
  maintrainer_ = maintrainer;
  // The countdown works in whole seconds, so 90.8 becomes 90, while the ring below runs for the
  // full untruncated time.
  _duration = static_cast<int>(std::trunc(duration));
  SetActive(RepairEft.Get(), true);
  SetActive(objEmoji.Get(), true);
  SetActive(EmojiPart(0), false);
  SetActive(EmojiPart(2), true);
  SetActive(EmojiPart(3), true);
  ShowCountdown();
  eng::Ref<PracticeCar> self(this);
  timeCDTween = eng::Tweens::Value(_duration, 0, static_cast<float>(_duration), [self](int v) {
                  if (PracticeCar* c = self.Get()) {
                    c->_duration = v;
                    c->ShowCountdown();
                  }
                }).SetEase(eng::Ease::Linear).SetTarget(&gameObject());
  if (eng::GameObject* wrench = EmojiPart(2)) {
    // The old swing is stopped and the angle reset, so the new one runs between 0 and 40 degrees
    // and does not start from a leftover tilt.
    eng::Tweens::Kill(&wrench->transform());
    wrench->transform().SetLocalEulerAngles({0, 0, 0});
    eng::Tweens::LocalRotate(wrench->transform(), {0, 0, 40}, kWrenchSwing)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
  }
  // A ring still held from an earlier repair would otherwise start later on top of this one.
  StopCoroutine("HoldRing");
  if (HoldsRingForGuide() && !eng::StoredSettings::HasKey(StoredKeys::GuideRepair))
    StartCoroutine("HoldRing", HoldRing(duration));
  else
    StartRing(duration);
}

// Checks once per frame whether the repair guide's key is stored and starts the ring only then.
// Until that happens repaireTween is not running, so RepairByAds does nothing.
eng::Routine PracticeCar::HoldRing(float duration) {
  guideAsked_ = false;
  while (!eng::StoredSettings::HasKey(StoredKeys::GuideRepair)) {
    // One request at a time: a request waits out a mini-game, and asking every frame would
    // pile them up.
    const bool guideOpen = UIManager::Instance && UIManager::Instance->GetUI(EUITYPE::UIGuide);
    // Cleared while the guide is open, so a guide closed without storing its key is asked for
    // again.
    if (guideOpen) guideAsked_ = false;
    if (!guideOpen && !guideAsked_ && GameManager::Instance) {
      guideAsked_ = true;
      GameManager::Instance->ShowGuide(5, &gameObject());
    }
    co_await eng::NextFrame{};
  }
  StartRing(duration);
}

void PracticeCar::StartRing(float duration) {
  eng::Renderer* ring = RendererOf(EmojiPart(1));
  eng::Ref<PracticeCar> self(this);
  // Runs when the ring ends, whether by time or through RepairByAds, so both ways finish and pay
  // alike.
  auto chain = [self] {
    PracticeCar* c = self.Get();
    if (!c) return;
    // Cleared first, because Repaired kills repaireTween and this is the tween whose completion is
    // running now.
    c->repaireTween = {};
    // Taken out of the member before Repaired, so the car no longer belongs to him when he looks
    // for his next job.
    Maintainer* m = c->maintrainer_.GetLive();
    c->maintrainer_.Reset();
    c->Repaired();
    if (GameManager::Instance) GameManager::Instance->RepairdAction(&c->gameObject());
    if (m && m->IsActiveAndEnabled()) {
      // Payment must come before DoRepair: it clears isWork, and with isWork still set DoRepair
      // would return without a new job or a walk home.
      m->PlayMoneyEffect();
      m->DoRepair();
    }
  };
  if (ring) {
    ring->material().SetFloat(eng::Renderer::kFill, 360);
    repaireTween = eng::RenderTweens::Float(ring->material(), eng::Renderer::kFill, 0, duration)
                       .SetEase(eng::Ease::Linear)
                       .OnComplete(chain);
  } else {
    // No ring on the indicator: the repair still takes its time.
    repaireTween = eng::Tweens::Value(360.0f, 0.0f, duration, [](float) {})
                       .SetEase(eng::Ease::Linear)
                       .SetTarget(&gameObject())
                       .OnComplete(chain);
  }
}

void PracticeCar::RepairByAds() {
  if (!repaireTween.IsActive()) return;
  // The member is emptied before Complete, so the handle is already gone from the car when the
  // completion runs Repaired.
  eng::TweenHandle t = repaireTween;
  repaireTween = {};
  t.Complete();
}

void PracticeCar::KillRepairTweens() {
  // A routine left holding the ring would later start it on a car that is no longer under repair.
  StopCoroutine("HoldRing");
  timeCDTween.Kill();
  timeCDTween = {};
  repaireTween.Kill();
  repaireTween = {};
  if (eng::GameObject* wrench = EmojiPart(2)) eng::Tweens::Kill(&wrench->transform());
}

// Undoes both ToBreak and Break: the count drops by one, the record is cleared and the normal
// model returns. It pays nobody; that is left to the ring's completion.
void PracticeCar::Repaired() {
  --BreakCount();
  wudiTime = kWudiAfterRepair;
  KillRepairTweens();
  SetActive(objEmoji.Get(), false);
  SetActive(RepairEft.Get(), false);
  SetActive(BreakEft.Get(), false);
  isWaitingRepair = false;
  isRepairing = false;
  // Frees the equipment before the notification below goes out.
  if (data) data->IsWork = false;
  breakInfo.IsBreak = false;
  breakInfo.breadType = BreadType::none;
  ShowModel(true);
  SetActive(objBreakCar.Get(), false);
  SendNotification(MSG::BuildEquipment);
  SaveData();
}

void PracticeCar::TakeJob(Maintainer* maintrainer) {
  // Stays set during the repair too; only Repaired and CancelRepair clear it.
  isWaitingRepair = true;
  maintrainer_ = maintrainer;
}

bool PracticeCar::RepairedBy(const Maintainer* maintrainer) const { return maintrainer_.Get() == maintrainer; }

// The car stays broken: breakInfo, the count and the broken model are untouched, and the next
// repair starts from its full time.
void PracticeCar::CancelRepair() {
  if (!isWaitingRepair && !isRepairing) return;
  // Remembered before the flag is cleared, because it decides whether the manager is told at the
  // end.
  const bool wasRepairing = isRepairing;
  KillRepairTweens();
  maintrainer_.Reset();
  isWaitingRepair = false;
  isRepairing = false;
  SetActive(RepairEft.Get(), false);
  ShowBrokenIndicator();
  // DoRepairAction is sent only once the maintainer has arrived, so a car that was merely waiting
  // has no matching action to end.
  if (wasRepairing && GameManager::Instance) GameManager::Instance->RepairdAction(&gameObject());
}

void PracticeCar::OnDestroy() {
  // The ring, countdown and wrench tweens must not go on working on a car that is being destroyed.
  KillRepairTweens();
  GroundStation::OnDestroy();
}

}  // namespace GF
