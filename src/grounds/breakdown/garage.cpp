/*
 * Drives a maintainer through a cycle of waiting, walking, repairing and going home. A delayed
 * check calls DoRepair, which picks a broken car, sends the agent off and queues an action that
 * Update runs on arrival. That action hands over to the car's Repairing, and when the repair ends
 * the car calls PlayMoneyEffect and then DoRepair again. isWork means a job is held, and isOutSide
 * means he still has to walk home. A tap on a car's indicator opens the repair window during a
 * repair.
 */
#include "grounds/breakdown/garage.hpp"

#include <algorithm>

#include "data/util/gf_util.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/nav/nav_agent.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/windows/ui_manager.hpp"
#include "grounds/breakdown/practice_car.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "grounds/road/subject_three.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

// ---- maintainer -------------------------------------------------------------------------------

void Maintainer::Start() {
  Staff::Start();
  _ai = GetComponent<eng::NavAgent>();
  // The world position at the start is kept as home; DoRepair walks back to it when no car is
  // left.
  pos = transform().Position();
  // A car may have broken before this maintainer existed to hear of it, so one check is made
  // without a notification.
  ScheduleRepair();
}

void Maintainer::OnDestroy() {
  CancelScheduled();
  Staff::OnDestroy();
}

std::vector<std::string> Maintainer::ListNotificationInterests() { return {MSG::CarRepair}; }

void Maintainer::HandleNotification(const MVC::INotification& n) {
  if (n.Name() == MSG::CarRepair) ScheduleRepair();
}

// Each notification adds its own check half a second later, so several can be pending at once. The
// first that finds a car sets isWork and the later ones return early. Finished handles are dropped
// here to keep the list short.
void Maintainer::ScheduleRepair() {
  std::erase_if(scheduled_, [](const eng::DelayHandle& h) { return !h.IsActive(); });
  eng::Ref<Maintainer> self(this);
  tweener = GFUtil::Instance().Delay2Do(kLookAfter, [self] {
    Maintainer* m = self.GetLive();
    if (m && m->IsActiveAndEnabled()) m->DoRepair();
  });
  scheduled_.push_back(tweener);
}

// Kills every pending check, not just the latest one held in tweener; one left over could give a
// job to a maintainer who was just replaced.
void Maintainer::CancelScheduled() {
  for (eng::DelayHandle& h : scheduled_) h.Kill();
  scheduled_.clear();
  tweener = {};
}

// Broken cars of subject two come first; subject three is asked only when subject two offers none.
PracticeCar* Maintainer::Job() const {
  if (SubjectTwo* two = SubjectTwo::Instance)
    if (SubjectTwo_Car* c = two->GetBreakCar()) return c;
  if (SubjectThree* three = SubjectThree::Instance)
    if (SubjectThree_Car* c = three->GetBreakCar()) return c;
  return nullptr;
}

void Maintainer::DoRepair() {
  if (isWork) return;
  if (!_ai) _ai = GetComponent<eng::NavAgent>();
  eng::NavAgent* agent = _ai.Get();
  // The agent is switched off while he repairs or sits, so it must be on again before it gets a
  // destination.
  if (agent) agent->SetEnabled(true);
  if (PracticeCar* car = Job()) {
    isWork = true;
    // Only the reference of the matching kind is set. The other may still hold a car of an earlier
    // job, which is why OnReplaced asks RepairedBy before it gives a car back.
    if (auto* two = dynamic_cast<SubjectTwo_Car*>(car))
      _Car2 = two;
    else
      _Car3 = dynamic_cast<SubjectThree_Car*>(car);
    eng::Ref<PracticeCar> job(car);
    eng::Ref<Maintainer> self(this);
    callback.emplace_back([self, job] {
      Maintainer* m = self.Get();
      if (!m) return;
      PracticeCar* c = job.GetLive();
      if (!c) {
        // The car went while we walked: free again.
        m->isWork = false;
        // He stands out on the map now, so if DoRepair finds no other car it walks him home
        // instead of seating him at once.
        m->isOutSide = true;
        return m->DoRepair();
      }
      if (eng::NavAgent* a = m->_ai.Get()) a->SetEnabled(false);
      m->PlayClip("repair");
      c->Repairing(m->RepairTime(), m);
      if (GameManager::Instance) GameManager::Instance->DoRepairAction(&c->gameObject());
    });
    // From here the car counts as waiting for him, which lets OnReplaced hand it back even before
    // he arrives.
    car->TakeJob(this);
    PlayClip("runandtool");
    if (agent) {
      agent->SetDestination(car->transform().Position());
      agent->SearchPath();
    }
    return;
  }
  // isWork stays false on the way home, so a check can still give him a car. Both queued actions
  // then run on arrival at the car: the home action comes first, and its DoRepair returns at once
  // because isWork is set.
  if (isOutSide) {
    eng::Ref<Maintainer> self(this);
    callback.emplace_back([self] {
      if (Maintainer* m = self.Get()) {
        m->isOutSide = false;
        m->DoRepair();
      }
    });
    PlayClip("idle1");
    if (eng::Animation* a = m_Anim.GetLive()) a->CrossFade("runandtool");
    if (agent) {
      agent->SetDestination(pos);
      agent->SearchPath();
    }
    return;
  }
  PlayIdleAnim();
}

void Maintainer::Update() {
  eng::NavAgent* agent = _ai.Get();
  if (!agent || callback.empty() || !agent->ReachedDestination()) return;
  // Taken out first: an action may add the next one (the home action's DoRepair takes a job).
  std::vector<std::function<void()>> due;
  // An action added during the loop lands in the emptied list and waits for a later Update, so it
  // does not run at the place just reached.
  due.swap(callback);
  for (std::function<void()>& action : due) action();
}

void Maintainer::PlayIdleAnim() {
  if (!_ai) _ai = GetComponent<eng::NavAgent>();
  // The agent goes off before the transform is set by hand, so it does not steer him away from his
  // parent's origin.
  if (eng::NavAgent* a = _ai.Get()) a->SetEnabled(false);
  transform().SetLocalPosition({0, 0, 0});
  transform().SetLocalEulerAngles({0, 0, 0});
  PlayClip("sitidle1");
}

float Maintainer::RepairTime() const {
  const Carage_Chair* chair = Carage_Chair::Instance;
  float base = chair && chair->data ? static_cast<float>(chair->data->GetCurPropertyWithLink(8)) : 0;
  // The default is put in before the buff, so the buff applies to the 360 seconds as well.
  if (base == 0) base = kDefaultRepair;
  return UseBuff(13, base, false);
}

float Maintainer::RepairPay() const {
  Carage* g = Carage::Instance;
  const float base = g && g->data ? static_cast<float>(g->data->GetProperty(5)) : 0;
  return UseBuff(14, base, true);
}

void Maintainer::PlayMoneyEffect() {
  isWork = false;
  // Set even if another car follows, so that he walks home once the last one is done.
  isOutSide = true;
  const float money = RepairPay();
  if (GameManager::Instance) GameManager::Instance->AddMoney(money);
  if (Carage* g = Carage::Instance; g && g->data) g->data->MinGain += money;
  if (auto t = AssetManager::Instance().LoadAsset<eng::Template>("effect", "getMoney"))
    if (eng::GameObject* eft = eng::Instantiate(*t, &transform())) {
      eft->transform().SetLocalPosition({0, 0.05f, 0});
      eng::GameObject::Destroy(eft, 3.0);
    }
}

void Maintainer::OnReplaced() {
  CancelScheduled();
  callback.clear();
  // Only a car still waiting for this maintainer or under its repair goes back to the list.
  if (isWork) {
    PracticeCar* cars[] = {_Car2.GetLive(), _Car3.GetLive()};
    for (PracticeCar* c : cars)
      if (c && (c->isWaitingRepair || c->isRepairing) && c->RepairedBy(this)) c->CancelRepair();
  }
  isWork = false;
}

// ---- indicator --------------------------------------------------------------------------------

void CarEmoji::OnMouseDown() {
  Equipment* e = GetComponentInParent<Equipment>();
  if (!e) return;
  PracticeCar* car = e->GetComponent<SubjectTwo_Car>();
  if (!car) car = e->GetComponent<SubjectThree_Car>();
  if (!car || !car->isRepairing || !UIManager::Instance) return;
  // The time passed is what the car's countdown still shows, not the full length of the repair.
  UIManager::Instance->OpenUI(EUITYPE::UIRepair,
                              MVC::Params{std::any(static_cast<int>(RepairEnum::car)), std::any(car->GetRepairTime()),
                                          std::any(e)});
}

}  // namespace GF
