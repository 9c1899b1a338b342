/*
 * Runs one visitor through three states. In Idle it stands with its agent off until OnClick opens
 * the offer. Taking the offer moves it to Do, where DoAction starts the payouts while Update keeps
 * it roaming. A refusal, or the end of the payouts, goes through WalkOut to Back, and Update
 * destroys it on arrival. The remaining duration is shared: DoAction loops on it and PlayWalk
 * lowers it. PlayIdle must be stopped before the visitor leaves Idle, or its clips would play over
 * the others.
 */
#include "simulation/events/god_man.hpp"

#include <any>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/format.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/text_mesh.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/camera/camera_control.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/events/god_man_spine.hpp"
#include "simulation/events/offer_window.hpp"
#include "simulation/events/stored_counts.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/state/hud_flags.hpp"

namespace GF {

namespace {
// The latest visitor to wake. Read it through Current, which also hides one whose destruction is
// pending.
GodMan* g_current = nullptr;
const bool kProcessReset = eng::AddProcessReset("GodMan", &GodMan::ResetInstance);

constexpr float kTipHeight = 7;
constexpr float kReturnSize = 50;
constexpr double kPayoutDelay = 0.4, kAfterPayout = 0.7, kBurstLife = 5;

void Play(const eng::Ref<eng::Animation>& anim, const char* clip) {
  if (eng::Animation* a = anim.GetLive()) a->Play(clip);
}
}  // namespace

// A visitor being destroyed counts as gone here, although the pointer itself is cleared only in
// OnDestroy.
GodMan* GodMan::Current() { return g_current && !g_current->gameObject().IsDestroying() ? g_current : nullptr; }

void GodMan::ResetInstance() { g_current = nullptr; }

void GodMan::ReadFields(const eng::Json& j) {
  duration = eng::ReadInt(j, "duration", duration);
  delay = eng::ReadInt(j, "delay", delay);
  tipsRef_ = eng::ReadObjectRef(j, "objTips");
  psMoneyRef_ = eng::ReadObjectRef(j, "psMoney");
}

eng::GameObject* GodMan::objTips() const { return objTips_.GetLive(); }

void GodMan::Awake() {
  g_current = this;
  objTips_ = eng::ResolveObjectRef(*this, tipsRef_, "objTips");
  psMoney_ = eng::ResolveObjectRef(*this, psMoneyRef_, "psMoney");
  if (eng::GameObject* ps = psMoney_.GetLive()) ps->SetActive(false);  // a template for the bursts
}

void GodMan::Start() {
  if (const NormalEventData* row = DataManager::Instance().GetNormalEventData(kEventId)) data_ = *row;
  else MyDebug::LogError(std::string("GameData/NormalEvent.json: no event '") + kEventId + "' for the god of wealth");
  _state = State::Idle;
  _anim = GetComponent<eng::Animation>();
  _ai = GetComponent<eng::NavAgent>();
  _text = GetComponentInChildren<eng::TextMesh>(true);
  Play(_anim, "caishenwalk");
  if (eng::NavAgent* ai = _ai.GetLive()) {
    if (MapPoint* points = MapPoint::Instance)
      if (eng::GameObject* at = points->GodManPos.GetLive()) ai->SetDestinationOnly(at->transform().Position());
    ai->SetEnabled(false);  // it stands where it was made until it is sent off
  }
  // A delay of 0 or less makes no throws; the whole reward then lands in one payout.
  _times = delay > 0 ? duration / delay : 0;
  transform().SetLocalEulerAngles({0, 0, 0});
  StartCoroutine("PlayIdle", PlayIdle());
  if (eng::GameObject* tip = objTips()) {
    tip->SetActive(true);
    // The tip bobs without end, one second each way, until OnDestroy kills the tween.
    tipTween_ = eng::Tweens::LocalMoveY(tip->transform(), kTipHeight, 1)
                    .SetEase(eng::Ease::InOutQuad)
                    .SetLoops(-1, eng::LoopType::Yoyo);
  }
  if (GodManSpine* spine = GodManSpine::Instance) spine->DoAction();
}

// Never returns by itself; it is started under its name so that StopCoroutine("PlayIdle") can end
// it.
eng::Routine GodMan::PlayIdle() {
  for (;;) {
    Play(_anim, "caishenidle1");
    co_await eng::WaitSeconds(eng::Random::Range(5.0f, 10.0f));
    Play(_anim, "caishenidle2");
    co_await eng::WaitSeconds(2.5);
  }
}

// Acts only on arrival with the agent on, so a waiting visitor, whose agent is off, leaves at the
// first test.
void GodMan::Update() {
  eng::NavAgent* ai = _ai.GetLive();
  if (!ai || !ai->Enabled() || !ai->ReachedDestination()) return;
  if (_state == State::Back) {
    // The day's count decides whether another visit is arranged: with a DailyLimit of 3, a count
    // of 2 arranges one and a count of 3 does not.
    const int given = ReadStoredCount(StoredKeys::DayKey(StoredKeys::NormalEvent, kEventId));
    if (given < data_.DailyLimit && GameManager::Instance) GameManager::Instance->BuildGodManEvent();
    ai->SetEnabled(false);  // no second re-arm while the destruction waits for the frame's end
    eng::GameObject::Destroy(&gameObject());
  } else if (_state == State::Do) {
    // Payouts are still running, so it gets a further point to walk to until DoAction sends it
    // out.
    if (MapPoint* points = MapPoint::Instance) ai->SetDestination(points->GetAIPos());
  }
}

// Set again each frame after the updates, so the sum keeps one facing however the visitor turns.
void GodMan::LateUpdate() {
  static const eng::Quat kFacing = eng::Quat::Euler(45, 135, 0);
  if (eng::TextMesh* t = _text.GetLive()) t->transform().SetRotation(kFacing);
}

// offerOpen_ stays set from here until the window answers, so taps in between do nothing. The
// callbacks hold a Ref because the visitor may be gone before the window opens or answers.
void GodMan::OnClick() {
  if (_state != State::Idle || offerOpen_) return;
  // Another offer on the screen would be shown again without this row; the visitor waits on.
  if (!UIManager::Instance || UIManager::Instance->IsOpen(EUITYPE::UIGetMoney)) return;
  if (GodManSpine* spine = GodManSpine::Instance) spine->Close();
  offerOpen_ = true;
  eng::Ref<GodMan> self(this);
  UIManager::Instance->OpenUI(EUITYPE::UIGetMoney, [self](UIBase* window) {
    GodMan* god = self.GetLive();
    if (!god) return;
    if (eng::GameObject* tip = god->objTips()) tip->SetActive(false);
    OfferWindow* offer = dynamic_cast<OfferWindow*>(window);
    if (!offer) {
      MyDebug::LogError("window UIGetMoney takes no offer; the god of wealth waits on");
      // Without this the visitor would ignore every later tap.
      god->offerOpen_ = false;
      return;
    }
    offer->InitData(god->data_, [self](bool taken) {
      if (GodMan* g = self.GetLive()) g->OnOffer(taken);
    });
  });
}

// A taken offer leaves the idle routine to DoAction, which stops it; a refusal stops it here
// before walking off.
void GodMan::OnOffer(bool taken) {
  offerOpen_ = false;
  if (_state != State::Idle) return;
  if (taken) {
    StartCoroutine("DoAction", DoAction());
    return;
  }
  StopCoroutine("PlayIdle");
  WalkOut();
}

// The common way out for a refusal and for finished payouts. The agent has to be on again, since
// Update skips a disabled one and would never destroy the visitor.
void GodMan::WalkOut() {
  _state = State::Back;
  Play(_anim, "caishenwalk");
  if (eng::NavAgent* ai = _ai.GetLive()) {
    ai->SetEnabled(true);
    if (MapPoint* points = MapPoint::Instance) ai->SetDestination(points->GetEnterPos());
  }
}

eng::Routine GodMan::DoAction() {
  // The reward is fixed once, at acceptance: a RewardNumber of 60 with a total gain of 100 makes
  // 6000. Without a map it is 0.
  _money = data_.RewardNumber * (Map::Instance ? static_cast<float>(Map::Instance->GetTotalGain(true)) : 0.0f);
  eng::StoredSettings::SetInt(StoredKeys::GodManGuide, 1);
  MVC::Facade& hub = MVC::Facade::getInstance();
  hub.SendNotification(MSG::FocusObj, MVC::Params{&gameObject(), kFocusSize});
  if (CameraControl* cam = CameraControl::Instance) cam->curSize = kReturnSize;
  HudFlags::HasGodMan = true;
  StopCoroutine("PlayIdle");
  _state = State::Do;
  if (eng::NavAgent* ai = _ai.GetLive()) {
    ai->SetEnabled(true);
    if (MapPoint* points = MapPoint::Instance) ai->SetDestination(points->GetAIPos());
  }
  // Also taken when delay is longer than duration, since 3 / 5 is 0 in whole numbers. With 10 and
  // 2, _times is 5 and each throw below carries a fifth of _money.
  if (_times <= 0) {
    StartCoroutine(PlayWalk(_money));  // one payout of the whole reward
  } else {
    // Nothing in this body lowers duration; the PlayWalk routines it starts do, and that ends the
    // loop.
    while (duration > 0) {
      co_await eng::WaitSeconds(delay);
      Play(_anim, "caishenthrowmoney");
      StartCoroutine(PlayWalk(_money / static_cast<float>(_times)));
    }
  }
  // The camera is reset only while it still follows this visitor, so a view that has moved on to
  // something else is left alone.
  if (CameraControl* cam = CameraControl::Instance; cam && cam->followObj.Get() == &gameObject())
    hub.SendNotification(MSG::ResetCamera, kFocusSize);
  HudFlags::HasGodMan = false;
  WalkOut();
}

// One payout: sound, coin burst, floating sum and credit come 0.4 s after the throw begins, and
// the walk clip returns 0.7 s later.
eng::Routine GodMan::PlayWalk(float amount) {
  duration -= delay;
  co_await eng::WaitSeconds(kPayoutDelay);
  if (AudioManager* audio = AudioManager::Instance) audio->Play3DSound(&gameObject(), "getMoney", false);
  if (eng::GameObject* ps = psMoney_.GetLive()) {
    // The copy hangs under the visitor's parent, so it stays where it was thrown while the visitor
    // walks on, and is removed after 5 s.
    eng::GameObject* burst = eng::GameObject::Instantiate(ps, transform().Parent());
    if (burst) {
      burst->transform().SetPosition(transform().Position());
      burst->SetActive(true);
      eng::GameObject::Destroy(burst, kBurstLife);
    }
  }
  // This call only shows the sum above the visitor; the GameManager call after it credits the
  // money.
  AddMoney(amount);
  if (GameManager* gm = GameManager::Instance) gm->AddMoney(amount);
  co_await eng::WaitSeconds(kAfterPayout);
  Play(_anim, "caishenwalk");
}

void GodMan::AddMoney(float amount) {
  eng::TextMesh* text = _text.GetLive();
  if (!text) return;
  eng::Transform& t = text->transform();
  // A previous sum may still be rising or fading; its tweens would fight over the position and
  // alpha set below.
  eng::Tweens::Kill(t);
  eng::Tweens::Kill(text);
  t.SetLocalPosition({0, 6.5f, 0});
  text->color.a = 1;
  text->SetText("+" + eng::ToStringF(amount, 0));
  eng::Tweens::LocalMoveY(t, 10, 1).SetEase(eng::Ease::Linear);
  eng::Ref<eng::TextMesh> ref(text);
  // The fade waits half a second and lasts half a second, so it ends together with the one-second
  // rise. The text is its target so that the Kill above finds it.
  eng::Tweens::Value(1.0f, 0.0f, 0.5f,
                     [ref](float a) {
                       if (eng::TextMesh* m = ref.GetLive()) m->color.a = a;
                     })
      .SetDelay(0.5f)
      .SetEase(eng::Ease::Linear)
      .SetTarget(text);
}

void GodMan::OnDestroy() {
  tipTween_.Kill();
  if (eng::GameObject* tip = objTips()) eng::Tweens::Kill(tip->transform());
  // A newer visitor may have taken the pointer in its Awake; it must not be cleared then.
  if (g_current == this) g_current = nullptr;
}

}  // namespace GF
