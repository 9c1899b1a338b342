/*
 * Runs one student as a state machine on top of a navigation agent. ChangeState records the state
 * and lets Enter set destination, mask, clip and pace. FixedUpdate watches for arrival or a failed
 * path, runs a waiting Move2Pos callback, and then calls Arrive, which hands the student to a
 * facility or calls NextToDo to choose the next state. Hunger, idle clips and delayed actions run
 * beside this as coroutines and tweens. InitData has to succeed first, because several methods use
 * the agent without a null check.
 */
#include "simulation/students/student.hpp"

#include "data/util/gf_util.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/next_to_do.hpp"
#include "simulation/students/way_in_registry.hpp"

namespace GF {

namespace {
constexpr float kLineupSeconds = 4.167f;
// Arrive pairs this pause with the lineup clip and the next one with idle2. The student stands
// that long before it chooses again.
constexpr float kPauseLineup = 4.16f;
constexpr float kPauseIdle2 = 2.4f;
// Seconds per point of Repletion, so 100 points last 500 seconds.
constexpr float kHungerStep = 5.0f;
constexpr int kExitBubble = 39;
const eng::Vec3 kEffectOffset{0, 6.5f, 0};
}  // namespace

// Members are initialised in the order of their declaration, so record_ must be declared before
// data, which is built from it.
Student::Student() : record_(std::make_shared<StudentData>()), data(*record_) {}

// The bars around the key keep one key from matching inside another: path:1 is not found in a text
// that holds path:12.
void Student::WarnOnce(const std::string& key, const std::string& text) {
  std::string tagged = "|" + key + "|";
  if (warnedText_.find(tagged) != std::string::npos) return;
  warnedText_ += tagged;
  eng::Log::Warning("Student '" + gameObject().Path() + "': " + text);
}

// Returns false when there is no NavAgent, before animation, bubbles and hunger are set up. A
// missing shadow, animation, emoji or map point is tolerated with a warning.
bool Student::InitData(const StudentData& record) {
  data = record;
  eng::Transform* shadow = transform().Find("yingzi");
  objShadow = shadow ? &shadow->gameObject() : nullptr;
  if (!shadow) WarnOnce("yingzi", "no shadow child 'yingzi'");
  // A number outside the table becomes Go2Idle, since RowOf would read past the end with it.
  curState = IsValidState(data.curState) ? static_cast<State>(data.curState) : State::Go2Idle;
  _ai = GetComponent<eng::NavAgent>();
  if (!_ai) {
    eng::Log::Error("Student '" + gameObject().Path() + "': template '" + data.Id +
                    "' has no NavAgent; the person is not created");
    return false;
  }
  _anim = GetComponentInChildren<eng::Animation>(true);
  if (!_anim)
    WarnOnce("anim", "no Animation; the student walks without clips");
  else
    for (const char* c : {"walk", "run", "limpwalk"}) _anim->SetSpeed(c, 2);
  if (MapPoint* mp = MapPoint::Instance; mp && !mp->AIPos.empty())
    _ai->SetDestination(mp->GetAIPos());
  else
    WarnOnce("AIPos", "MapPoint list AIPos is empty; the student stays put");
  emoji = GetComponentInChildren<Emoji>(true);
  if (!emoji) WarnOnce("emoji", "no Emoji; bubbles and amounts are not shown");
  _ai->SearchPath();
  // Needs curState and data as set above: for an Npc the hunger routine ends at once.
  StartHunger();
  return true;
}

// Spreads speeds by a tenth either way so that students do not move in step. With v = 4 the result
// lies between 3.6 and 4.4, or between 1.8 and 2.2 when ill.
void Student::SetSpeed(float v) {
  float r = eng::Random::Range(-0.1f * v, 0.1f * v);
  _ai->speed = (v + r) * (isIll ? 0.5f : 1.0f);
}

void Student::SetMask(int mask) { _ai->graphMask = mask; }

void Student::AgentOn() { _ai->SetEnabled(true); }

void Student::PlayClip(const std::string& name) {
  if (!_anim) return;
  if (!_anim->HasClip(name)) {
    WarnOnce("clip:" + name, "no clip '" + name + "'");
    return;
  }
  _anim->CrossFade(name);
}

void Student::ChangeAnim(const std::string& animName) {
  // A running idle cycle would replace the new clip at its next step, so it is stopped first.
  if (idleCycle_.IsRunning()) StopCoroutine(idleCycle_);
  // Illness swaps the walk clip alone; a run stays a run, though SetSpeed still halves it.
  PlayClip(isIll && animName == "walk" ? std::string("limpwalk") : animName);
}

void Student::WalkTo(eng::Vec3 p, const std::string& clip, float v) {
  _ai->SetDestination(p);
  ChangeAnim(clip);
  SetSpeed(v);
}

// Turns the row's target into a position. On false, out has not been written, and callers must
// leave the destination as it is.
bool Student::PointOf(const StateRow& row, eng::Vec3& out) {
  MapPoint* mp = MapPoint::Instance;
  if (!mp) {
    WarnOnce("MapPoint", "no MapPoint on this map; the student stays put");
    return false;
  }
  auto random = [&](const MapPoint::Points& list, eng::Vec3 (MapPoint::*get)() const) {
    if (list.empty()) {
      WarnOnce(std::string(row.listName),
               "MapPoint list " + std::string(row.listName) + " is empty; the student stays put");
      return false;
    }
    out = (mp->*get)();
    return true;
  };
  switch (row.target) {
    case Target::Keep:
      return false;
    case Target::RandomAI:
      return random(mp->AIPos, &MapPoint::GetAIPos);
    case Target::RandomNpc:
      return random(mp->NpcPos, &MapPoint::GetNpcPos);
    case Target::RandomEnter:
      return random(mp->EnterPos, &MapPoint::GetEnterPos);
    case Target::Gate:
      if (!mp->GatePos) {
        WarnOnce("GatePos", "MapPoint GatePos is not set; the student stays put");
        return false;
      }
      out = mp->GatePos->transform().Position();
      return true;
    case Target::Entry0:
    case Target::Entry1: {
      const MapPoint::Points& list = mp->*row.list;
      size_t i = row.target == Target::Entry0 ? 0 : 1;
      // The size test covers both entries, the null test just the one that is wanted.
      if (list.size() < 2 || !list[i]) {
        WarnOnce(std::string(row.listName),
                 "MapPoint list " + std::string(row.listName) + " needs a way in and a way out; the student stays put");
        return false;
      }
      out = list[i]->transform().Position();
      return true;
    }
  }
  return false;
}

// Clears the active callback, the one still waiting for its frame and the idle pause, so that
// nothing ordered by an earlier activity can steer the student afterwards.
void Student::DropCallbacks() {
  _callback = nullptr;
  scheduled_ = nullptr;
  idleTween.Kill();
}

void Student::ChangeState(State state) {
  if (!_ai) return;
  curState = state;
  data.curState = static_cast<int>(state);
  // Entering MotoComplete calls NextToDo and so ChangeState again from inside. After this line
  // curState may already be a later state than the one passed in.
  Enter(RowOf(state));
  _ai->SearchPath();
}

void Student::Enter(const StateRow& row) {
  eng::Vec3 p;
  switch (row.role) {
    case Role::Wander:  // Npc
      SetMask(kMaskOutdoor);
      data.ResetData();
      if (PointOf(row, p)) _ai->SetDestination(p);
      AgentOn();
      if (GameManager::Instance) GameManager::Instance->AddNpcs(this);
      ChangeAnim("walk");
      DropCallbacks();
      return;
    case Role::WayIn:
    case Role::Idle:
      if (row.state == State::Go2Moto) return;  // it counts as arrived where it stands
      if (PointOf(row, p)) _ai->SetDestination(p);
      ChangeAnim(std::string(row.clip));
      SetSpeed(row.pace == Pace::Run ? runSpeed : moveSpeed);
      return;
    case Role::Queue:
      if (row.clip.empty())
        PlayIdle();
      else
        ChangeAnim(std::string(row.clip));
      return;
    case Role::Seat:
    case Role::Service:
      if (!row.clip.empty()) ChangeAnim(std::string(row.clip));
      return;
    case Role::WayOut:
      if (row.state == State::RegistrComplete) {
        // The hunger routine does not run for an Npc, so it is started once registration is done.
        // ChangeState has already set curState, which lets the loop's test pass.
        StartHunger();
        SendNotification(MSG::RegistrComplete, std::any(eng::Ref<Student>(this)));
      }
      // StopMove may have switched the agent off during the visit, and without this the student
      // would not walk out.
      AgentOn();
      if (row.state == State::MotoComplete) {
        SetMask(kMaskOutdoor);
        // There is no way out to walk to, so the next choice is made at once. Arrive ignores
        // MotoComplete for the same reason.
        NextToDo();
        return;
      }
      if (PointOf(row, p)) WalkTo(p, "walk", moveSpeed);
      return;
    case Role::Leaving:
      // A pending idle pause would otherwise call NextToDo and turn the leaving student back to
      // the campus.
      DropCallbacks();
      if (row.state == State::Exit && emoji) emoji->ShowToast(kExitBubble);
      AgentOn();
      SetMask(kMaskOutdoor);
      if (PointOf(row, p)) _ai->SetDestination(p);
      if (row.pace == Pace::WalkOrRun) {
        bool run = eng::Random::Range(0, 2) == 1;
        ChangeAnim(run ? "run" : "walk");
        SetSpeed(run ? runSpeed : moveSpeed);
      } else {
        ChangeAnim("walk");
        SetSpeed(moveSpeed);
      }
      return;
  }
}

// Walks to pos without changing curState and calls callback once on arrival. A second call before
// that replaces the walk, and the first callback never runs.
void Student::Move2Pos(eng::Vec3 pos, Callback callback, const std::string& animName) {
  if (!_ai) return;
  _callback = nullptr;  // the old walk's callback must not run at this walk's end
  AgentOn();
  SetSpeed(moveSpeed);
  _ai->SetDestination(pos);
  ChangeAnim(animName);
  scheduled_ = std::move(callback);
  scheduledFrame_ = world().clock().frameCount;
}

// Leaves the agent off until AgentOn is called, which Move2Pos does by itself. With setPos the
// student is put exactly on its destination rather than where it stopped.
void Student::StopMove(eng::Vec3 angle, bool setPos) {
  if (!_ai) return;
  _ai->SetEnabled(false);
  if (setPos) transform().SetPosition(_ai->Destination());
  transform().SetEulerAngles(angle);
}

void Student::SetPos(eng::Vec3 pos) {
  if (_ai) _ai->SetDestinationOnly(pos);
}

bool Student::IsMove() const { return _ai && _ai->IsActiveAndEnabled() && !_ai->ReachedDestination(); }

void Student::HideShadow(bool isHide) {
  if (objShadow) objShadow->SetActive(!isHide);
}

void Student::FixedUpdate() {
  if (!_ai) return;
  if (scheduled_ && world().clock().frameCount > scheduledFrame_)
    _callback = std::move(scheduled_), scheduled_ = nullptr;
  // A walk ordered in this frame arrives through its callback, from the next frame on: a short
  // walk ending in a later fixed step of this frame must not pass for an arrival of the state.
  if (scheduled_) return;
  bool arrived = _ai->ReachedDestination();
  if (_ai->PathFailed()) {
    // Waiting for a path that will never come would freeze the person: it is put at its goal
    // and arrives there, once per failed destination.
    if (failedOnce_ && failedState_ == curState && eng::Vec3::Distance(failedAt_, _ai->Destination()) < 1e-4f) return;
    // Remembers state and goal, so the test above lets this failure through once. A new state, or
    // a goal at least 0.0001 away, is handled afresh.
    failedOnce_ = true;
    failedState_ = curState;
    failedAt_ = _ai->Destination();
    WarnOnce("path:" + std::to_string(static_cast<int>(curState)),
             "no path in state " + std::string(RowOf(curState).name) + "; placed at its destination");
    transform().SetPosition(_ai->Destination());
    arrived = true;
  }
  if (!arrived) return;
  if (_callback) {
    // The callback is moved out before it runs because it may call Move2Pos, which clears
    // _callback and would destroy the function in the middle of its own call.
    Callback cb = std::move(_callback);
    _callback = nullptr;
    cb(*this);
    // The callback may have destroyed the student or sent it elsewhere. Arrive follows only if it
    // still stands at its goal.
    if (IsDestroying() || !(_ai->ReachedDestination() || _ai->PathFailed())) return;
  }
  Arrive();
}

// FixedUpdate can call this on several steps for one state while the goal stays reached. A new
// branch should therefore move the student on or stand being repeated.
void Student::Arrive() {
  const StateRow& row = RowOf(curState);
  switch (row.role) {
    case Role::Wander:
      if (GameManager::Instance) GameManager::Instance->CheckCanRegistration(this);
      return;
    case Role::WayIn:
      SetMask(kMaskFacility);
      if (const WayInRegistry::Entry* entry = WayInRegistry::Find(row.state)) {
        (*entry)(*this);
        return;
      }
      // Nobody handles this state, so the student goes back to the outdoor mask and chooses again.
      // If NextToDo chose the state it is now lastState, and the new choice will differ.
      if (WayInRegistry::FirstMiss(row.state))
        eng::Log::Warning("no facility takes students arriving in " + std::string(row.name) + "; they choose again");
      SetMask(kMaskOutdoor);
      NextToDo();
      return;
    case Role::WayOut:
      if (row.state == State::MotoComplete) return;
      SetMask(kMaskOutdoor);
      NextToDo();
      return;
    case Role::Idle: {
      _ai->SetEnabled(false);
      bool lineup = eng::Random::Range(0, 2) == 0;
      ChangeAnim(lineup ? "lineup" : "idle2");
      // The student may be gone when the pause ends, so the lambda holds a reference and asks it
      // for a live object instead of capturing this.
      eng::Ref<Student> self(this);
      idleTween = GFUtil::Instance().Delay2Do(lineup ? kPauseLineup : kPauseIdle2, [self] {
        Student* s = self.GetLive();
        if (!s) return;
        s->AgentOn();
        s->SetMask(kMaskOutdoor);
        s->NextToDo();
      });
      return;
    }
    case Role::Leaving:
      if (row.state == State::Temp) {
        ChangeState(State::Exit);
        return;
      }
      eng::GameObject::Destroy(&gameObject());
      return;
    // Queue, Seat and Service wait here until something else calls ChangeState or Move2Pos.
    default:
      return;
  }
}

void Student::NextToDo() {
  if (!_ai) return;
  ChainLevels levels;
  const Chain& chain = ChainOf(Client::SceneIndex);
  // Without a map idle alone gets a level, so the draw can give nothing but Go2Idle. The illness
  // and theory rules still come first.
  if (Map::Instance)
    levels = LevelsOf(chain, Map::Instance->Buildings);
  else
    levels.level[0] = 1;
  State next = ChooseNext(Client::SceneIndex, isIll, data, lastState, levels, eng::Random::Source());
  ChangeState(next);
  // Keeps the activity chosen, not curState, which passes through queue and service states in the
  // meantime. The next draw can thus avoid the facility just visited.
  lastState = next;
}

void Student::PlayIdle() {
  if (idleCycle_.IsRunning()) StopCoroutine(idleCycle_);
  idleCycle_ = StartCoroutine(IdleCycle());
}

// Loops until it is stopped. It uses PlayClip because ChangeAnim would stop this very routine.
eng::Routine Student::IdleCycle() {
  for (;;) {
    PlayClip("idle1");
    co_await eng::WaitSeconds(eng::Random::Range(3.0f, 10.0f));
    PlayClip("lineup");
    co_await eng::WaitSeconds(kLineupSeconds);
  }
}

void Student::KeepHungry() {
  if (curState == State::Npc || hunger_.IsRunning()) return;
  // A hidden student is just marked, and Show starts the hunger later.
  if (hidden_)
    hungerWasRunning_ = true;
  else
    StartHunger();
}

// Stopping the old routine first keeps two from draining Repletion at double speed. The step under
// way starts over from 0 seconds.
void Student::StartHunger() {
  if (hunger_.IsRunning()) StopCoroutine(hunger_);
  hunger_ = StartCoroutine(ConsumeRepletion());
}

// Three points last 15 seconds, and then the routine ends, so eating again needs KeepHungry or
// StartHunger to resume it. A fraction can end below zero: 0.5 becomes -0.5.
eng::Routine Student::ConsumeRepletion() {
  while (curState != State::Npc && data.Repletion > 0) {
    co_await eng::WaitSeconds(kHungerStep);
    data.Repletion -= 1;
  }
}

void Student::Delay2ShowToast(float delay, int state) {
  // One bubble waits at a time, and requests made before it appears are dropped.
  if (isShow) return;
  isShow = true;
  eng::Ref<Student> self(this);
  toastTween = GFUtil::Instance().Delay2Do(delay, [self, state] {
    Student* s = self.GetLive();
    if (!s) return;
    s->isShow = false;
    // Passing Graduate asks for the state the student is in when the delay ends, not when the call
    // was made.
    int id = state == static_cast<int>(State::Graduate) ? static_cast<int>(s->curState) : state;
    if (s->emoji) s->emoji->ShowToast(id);
  });
}

void Student::PlayMoneyEffect(float gain) {
  if (AudioManager::Instance) AudioManager::Instance->Play3DSound(&gameObject(), "getMoney", false);
  const char* name = world().clock().timeScale != 1.0f ? "bigGetMoney" : "getMoney";
  if (auto t = AssetManager::Instance().LoadAsset<eng::Template>("effect", name)) {
    // The effect is placed beside the student under the same parent, so it stays where the money
    // was earned when the student walks on.
    if (eng::GameObject* eft = eng::Instantiate(*t, transform().Parent())) {
      eft->transform().SetPosition(transform().Position() + kEffectOffset);
      eng::GameObject::Destroy(eft, 3.0);
    }
  } else {
    WarnOnce(std::string("effect:") + name, std::string("no effect '") + name + "' in bundle effect");
  }
  // The money is booked even when the sound or the effect could not be loaded.
  data.Gain += gain;
  if (emoji) emoji->AddMoney(gain);
  if (GameManager::Instance) GameManager::Instance->AddMoney(gain);
}

void Student::Hide() {
  // Read before the object is switched off, so that it tells how hunger stood while the student
  // was still active.
  hungerWasRunning_ = hunger_.IsRunning();
  hidden_ = true;
  gameObject().SetActive(false);
}

void Student::Show() {
  gameObject().SetActive(true);
  // Comes after SetActive so that the coroutine starts on an active object. It also covers a
  // KeepHungry call made while hidden.
  if (hidden_ && hungerWasRunning_) StartHunger();
  hidden_ = false;
}

void Student::OnDestroy() {
  ComponentEx::OnDestroy();
  // Both tweens are run by GFUtil and not by this object, so they are ended here explicitly.
  toastTween.Kill();
  idleTween.Kill();
}

}  // namespace GF
