/*
 * Runs the machine grounds, where a student is hidden while a machine plays its clip. ServiceStart
 * sets the cabinet instructors to work, hides the student and stretches the clip over the service
 * time; Complete then shows the student and runs the ground's completion steps. Clip events added
 * in Start reach the receivers at the end, which show and remove the effects. Instructors serve
 * the whole ground, so they go idle only when no machine is working.
 */
#include "grounds/machines/machine_ground.hpp"

#include "engine/anim/animation.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "grounds/common/effects.hpp"
#include "grounds/common/vehicle_clips.hpp"
#include "grounds/machines/cabinets.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/students/student.hpp"

namespace GF {

namespace {
using CS = CompletionStep;
// Release, then the student is shown again; then these in order.
constexpr std::array<CompletionStep, FacilityDescription::kMaxSteps> kMachineSteps = {
    CS::Release, CS::Leave, CS::PayOut, CS::Bubble, CS::Skill, CS::Income, CS::Announce};

// The last argument is how many entries of kMachineSteps Complete runs, so it must change with
// that list.
constexpr FacilityDescription kYLJ = GroundDescription("S3YLJ", "_yaluji", kMachineSteps, 7);
constexpr FacilityDescription kWJJ = GroundDescription("S3WJJ", "_wajueji", kMachineSteps, 7);
constexpr FacilityDescription kZTC = GroundDescription("S3ZTC", "_zhatuche", kMachineSteps, 7);
constexpr FacilityDescription kZZJ = GroundDescription("S3ZZJ", "_zhuangzaiji", kMachineSteps, 7);

// Event times are thirtieths of a second into the clip, so 110 / 30 is about 3.67 s. The closing
// number is how many events AddEvent registers.
constexpr MachineTraits kRoller{"S3YLJ", "yaluji_yalu", 3, {{{1 / 30.0f, "ShowEft", false}, {110 / 30.0f, "HideEft", false}}}, 2};
// The true flags make AddEvent send the equipment's GUID with each event, which WajuejiEvent
// compares with its own. The clip drags and puts twice, in pairs.
constexpr MachineTraits kExcavator{"S3WJJ",
                                   "wajueji_watu",
                                   4,
                                   {{{29 / 30.0f, "Drag", true},
                                     {130 / 30.0f, "Put", true},
                                     {229 / 30.0f, "Drag", true},
                                     {331 / 30.0f, "Put", true}}},
                                   4};
constexpr MachineTraits kMuckTruck{"S3ZTC", "zhatuche_daotu", 5, {{{78 / 30.0f, "Put", false}, {112 / 30.0f, "HideEft", false}}}, 2};
constexpr MachineTraits kLoader{"S3ZZJ", "zhuangzaiji_zhuangtu", 6, {{{10 / 30.0f, "ShowEft", false}, {60 / 30.0f, "HideEft", false}}}, 2};
}  // namespace

// ---- cabinets ---------------------------------------------------------------------------------

void CabinetCrew::CollectCabinets(eng::GameObject& ground) {
  _gongjugui.clear();
  for (S3_Gongjugui* c : ground.GetComponentsInChildren<S3_Gongjugui>(true)) _gongjugui.emplace_back(c);
}

// Runs for each student who starts; an instructor already on patrol ignores the call.
void CabinetCrew::StaffWork() {
  for (const eng::Ref<S3_Gongjugui>& ref : _gongjugui)
    if (S3_Gongjugui* c = ref.Get()) c->Work();
}

void CabinetCrew::IdleStaff() {
  for (const eng::Ref<S3_Gongjugui>& ref : _gongjugui)
    if (S3_Gongjugui* c = ref.Get())
      if (Staff* s = c->GetStaff()) s->PlayIdleAnim();
}

void ShowHidden(Student& student) {
  if (!student.gameObject().ActiveSelf()) student.Show();
}

// ---- ground -----------------------------------------------------------------------------------

void MachineGround::Collect() {
  Facility::Collect();
  machines.clear();
  for (const eng::Ref<FacilityStation>& st : stations)
    if (auto* m = dynamic_cast<Machine*>(st.Get())) machines.emplace_back(m);
  CollectCabinets(gameObject());
}

bool MachineGround::AnyBusy() const {
  for (const eng::Ref<Machine>& ref : machines)
    if (const Machine* m = ref.Get(); m && m->data && m->data->IsWork) return true;
  return false;
}

void MachineGround::OnIdleCheck() {
  // One machine finishing while another still works must not end the patrols.
  if (!AnyBusy()) IdleStaff();
}

// ServiceStart hid the student, so one who is let go early has to be made visible again.
void MachineGround::ReleaseHeld(Student& student) { ShowHidden(student); }

S3YLJ::S3YLJ() : MachineGroundOf(kYLJ, kRoller) {}
S3WJJ::S3WJJ() : MachineGroundOf(kWJJ, kExcavator) {}
S3ZTC::S3ZTC() : MachineGroundOf(kZTC, kMuckTruck) {}
S3ZZJ::S3ZZJ() : MachineGroundOf(kZZJ, kLoader) {}

// ---- machine ----------------------------------------------------------------------------------

void Machine::Start() {
  GroundStation::Start();
  _anims.clear();
  for (eng::Animation* a : gameObject().GetComponentsInChildren<eng::Animation>(true)) _anims.emplace_back(a);
  const std::string clip(traits.clip);
  // Only the first animation is measured; its clip length is what ServiceStart divides by the
  // service time.
  if (!_anims.empty() && _anims[0]->HasClip(clip))
    animTime = _anims[0]->ClipLength(clip);
  else
    eng::Log::Warning("'" + gameObject().Path() + "' has no clip '" + clip + "' on its first model; runs still last their time");
  FindBody();
  AddEvent();
  if (data) {
    // The callback holds a reference instead of this, so a level-up after the machine is destroyed
    // finds nothing and does nothing.
    eng::Ref<Machine> self(this);
    data->LevelUpCallback.Add(*this, [self] {
      if (Machine* m = self.Get()) m->LevelUp();
    });
  }
}

void Machine::FindBody() {
  objBody = VehicleBodyOf(data);
}

// The body belongs to the model of one level, so it is looked up again for the new one.
void Machine::LevelUp() { FindBody(); }

void Machine::AddEvent() {
  const std::string clip(traits.clip);
  // Inactive models are in the list too, so the events are already in place when a level-up shows
  // another model.
  for (const eng::Ref<eng::Animation>& ref : _anims) {
    eng::Animation* a = ref.GetLive();
    if (!a || !a->HasClip(clip)) continue;
    for (int i = 0; i < traits.eventCount; ++i) {
      const MachineClipEvent& e = traits.events[static_cast<size_t>(i)];
      a->AddEvent(clip, e.time, std::string(e.handler),
                  e.guidArgument && data ? eng::AnimationEventArg::FromText(data->GUID) : eng::AnimationEventArg{});
    }
  }
}

void Machine::PlayAnim(float speed, const std::string& clipName) { PlayVehicleClip(_anims, clipName, speed); }

eng::Vec3 Machine::UseOffset() const {
  const Facility* f = facility.Get();
  return f ? f->desc.stationApproach[static_cast<size_t>(f->MapIndex())] : eng::Vec3{};
}

// A truck of S3ZTC at (10, 0, 4) with the row's approach (0, 0.35, 13) gives the target (10, 0.35,
// 17).
eng::Vec3 Machine::Target() const { return transform().Position() + UseOffset(); }

void Machine::ServiceStart(Student& student) {
  if (auto* g = dynamic_cast<MachineGround*>(facility.Get())) g->StaffWork();
  student.Hide();
  const float t = GetTime(student);
  // The wait outlasts this call and the student may be destroyed meanwhile, so a reference is kept
  // instead of a pointer.
  const eng::Ref<Student> ref(&student);
  if (t <= 0) {
    // No time to stretch the clip over: its speed stays and the run ends here.
    PlayAnim(0, std::string(traits.clip));
    return Complete(ref);
  }
  // A 4 s clip over an 8 s service plays at speed 0.5, so it runs through once just as the wait
  // ends.
  PlayAnim(animTime / t, std::string(traits.clip));
  // A wait left from an earlier run would otherwise complete this one too soon.
  StopCoroutine("Wait2Complete");
  StartCoroutine("Wait2Complete", Wait2Complete(ref, t));
}

eng::Routine Machine::Wait2Complete(eng::Ref<Student> student, float seconds) {
  co_await eng::WaitSeconds(seconds);
  Complete(student);
}

void Machine::Complete(const eng::Ref<Student>& ref) {
  Facility* f = facility.Get();
  if (!f) return Release();
  // The student may be gone after the wait, so Guard is asked before curState is read.
  Student* s = ref.GetLive();
  // A student that left the ground's care while inside (graduated) is only shown again.
  if (!f->Guard(s) || s->curState != f->desc.serviceState) return f->Abandon(s, this);
  for (int i = 0; i < f->desc.stepCount; ++i) {
    const CompletionStep step = f->desc.steps[static_cast<size_t>(i)];
    // Handled here and not by RunStep, because the hidden student must be visible before the
    // remaining steps, the next of which is Leave.
    if (step == CompletionStep::Release) {
      Release();
      s->Show();
    } else {
      RunStep(step, *s);
    }
  }
}

Yaluji_Yaluji::Yaluji_Yaluji() : Machine(kRoller) {}
Wajueji_Wajueji::Wajueji_Wajueji() : Machine(kExcavator) {}
Zhangtuche_ZhangtuChe::Zhangtuche_ZhangtuChe() : Machine(kMuckTruck) {}
Zhangzaiji_Zhuangzaiji::Zhangzaiji_Zhuangzaiji() : Machine(kLoader) {}

void Wajueji_Wajueji::ReadFields(const eng::Json& j) { offsetX = eng::ReadFloat(j, "offsetX", 0); }

eng::Vec3 Wajueji_Wajueji::UseOffset() const {
  eng::Vec3 v = Machine::UseOffset();
  // The field goes into z despite its name: the row's (0, 0.35, 0) with an offsetX of 6 becomes
  // (0, 0.35, 6).
  v.z = offsetX;
  return v;
}

// ---- receivers --------------------------------------------------------------------------------

void MachineEffectReceiver::Start() {
  if (eng::Transform* t = transform().Find("cheshen")) Node = &t->gameObject();
}

void MachineEffectReceiver::ShowEft() {
  eng::GameObject* node = Node.Get();
  // Made on the first show and reused afterwards; if making it failed, the next event tries again.
  if (!objEffect) objEffect = MakeEffect(std::string(effect_), node, local_);
  eng::GameObject* e = objEffect.Get();
  if (!e) return;
  PlaceEffect(*e, node, local_);
  PlayEffect(*e);
}

void MachineEffectReceiver::HideEft() {
  // Only hidden, so that ShowEft can use the same object again.
  if (eng::GameObject* e = objEffect.Get()) e->SetActive(false);
}

bool MachineEffectReceiver::OnAnimationEvent(const std::string& name, const eng::AnimationEventArg&) {
  // The name that shows the effect is set per receiver, while the one that hides it is fixed.
  // False tells the caller that the event was not handled.
  if (name == showHandler_) {
    ShowEft();
    return true;
  }
  if (name == "HideEft") {
    HideEft();
    return true;
  }
  return false;
}

void WajuejiEvent::ReadFields(const eng::Json& j) { nodeRef_ = eng::ReadObjectRef(j, "EftNode"); }

void WajuejiEvent::Awake() {
  if (!nodeRef_.Empty()) EftNode = eng::ResolveObjectRef(*this, nodeRef_, "EftNode");
}

bool WajuejiEvent::Mine(const std::string& text) const {
  const Equipment* e = GetComponentInParent<Equipment>();
  // An event carrying another machine's GUID is ignored, as is every event when no equipment
  // stands above this component.
  return e && e->GUID == text;
}

void WajuejiEvent::Drag(const std::string& text) {
  if (!Mine(text)) return;
  // Parented to the node, so the effect moves with it until Put removes it.
  objDrag = MakeEffect("drag", EftNode.Get(), {-1.35f, 0.5f, 0});
}

void WajuejiEvent::Put(const std::string& text) {
  if (!Mine(text)) return;
  // Destroyed and not hidden, since each Drag makes a new object; the reset drops the reference to
  // the old one.
  if (eng::GameObject* d = objDrag.Get()) eng::GameObject::Destroy(d);
  objDrag.Reset();
  const eng::GameObject* node = EftNode.Get();
  // One unit below the node in world space: a node at (4, 3, 2) gives (4, 2, 2). Without a parent
  // the effect stays there while the machine moves on.
  const eng::Vec3 at = (node ? node->transform().Position() : transform().Position()) + eng::Vec3{0, -1, 0};
  if (eng::GameObject* put = MakeEffect("put", nullptr, at)) eng::GameObject::Destroy(put, kPutSeconds);
}

bool WajuejiEvent::OnAnimationEvent(const std::string& name, const eng::AnimationEventArg& arg) {
  if (name == "Drag") {
    Drag(arg.text);
    return true;
  }
  if (name == "Put") {
    Put(arg.text);
    return true;
  }
  return false;
}

}  // namespace GF
