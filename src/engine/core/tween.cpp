/*
 * Builds tweens, hands them to the current world's TweenService and lets callers adjust them
 * through handles. A factory fills a core object, Bind ties it to a target where there is one, and
 * Launch gives the shared pointer to the service and returns a handle that holds only a weak one,
 * so options on a vanished tween do nothing. Most options pass through Editable, which turns away
 * ended and nested tweens. Sequences take tweens that have not started, mark them nested and place
 * them at offsets in seconds.
 */
#include "engine/core/tween.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween_path.hpp"
#include "engine/core/tween_service.hpp"
#include "engine/core/world.hpp"

namespace eng {

using detail::SequenceCore;
using detail::TweenCore;
using detail::ValueTween;

// The transform's address is the key for lookups, while the game object is what the tween's life
// is tied to.
TweenTarget::TweenTarget(const Transform& transform) : key_(&transform), object_(&transform.gameObject()) {}
TweenTarget::TweenTarget(const Transform* transform)
    : key_(transform), object_(transform ? &transform->gameObject() : nullptr) {}

// Uses the first free slot; once all slots are taken, a further object is ignored.
TweenTarget& TweenTarget::AlsoKilledBy(const Object* other) {
  for (auto& alias : aliases_)
    if (!alias) {
      alias = other;
      break;
    }
  return *this;
}

namespace {

// Looked up on each call, so new tweens go to the world that is current at that moment, and the
// service's world pointer is refreshed along the way.
TweenService& Service() {
  World& w = World::Current();
  auto& svc = w.Service<TweenService>();
  svc.world = &w;
  return svc;
}

// Options may change until the tween starts; after that only the clock settings do.
std::shared_ptr<TweenCore> Editable(const std::weak_ptr<TweenCore>& core, const char* what) {
  auto c = core.lock();
  if (!c || !c->Active()) return nullptr;
  // A sequence computed its length from this tween when it was added, so a later change of delay,
  // loops or duration would no longer fit the schedule.
  if (c->nested) {
    Log::Warning(std::string("tween: ") + what + " on a tween inside a sequence is ignored");
    return nullptr;
  }
  return c;
}

// Copies the key and aliases used for matching, and links the tween to the target's life object. A
// target without a life object leaves an earlier link as it was.
void Bind(TweenCore& t, TweenTarget target) {
  t.targetKey = target.Key();
  for (int i = 0; i < TweenTarget::kMaxAliases; ++i) t.targetAliases[i] = target.Alias(i);
  if (const Object* o = target.LifeObject()) {
    t.link = Ref<Object>(const_cast<Object*>(o));
    t.linked = true;
  }
}

template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  // Only the end value is fixed here; in place of a start value the tween keeps the getter.
  auto t = std::make_shared<ValueTween<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->end = to;
  t->duration = duration;
  return t;
}

TweenHandle Launch(std::shared_ptr<TweenCore> t) {
  // Taken before the move, which leaves t empty.
  std::weak_ptr<TweenCore> weak = t;
  Service().Add(std::move(t));
  return TweenHandle(std::move(weak));
}

template <class T>
TweenHandle TransformTween(Transform& tr, std::function<T()> get, std::function<void(T)> set, T to, float duration,
                           bool euler = false, bool local = false) {
  // The accessors passed in hold a raw Transform pointer, so the Bind below is essential: it links
  // the tween to the game object that owns the transform.
  auto t = MakeValue<T>(std::move(get), std::move(set), to, duration);
  t->eulerAngles = euler;
  Bind(*t, TweenTarget(tr));
  // Set only for tweens that write local values of their own transform; SetTarget and SetLink
  // clear it again.
  if (local) t->localPoseOf = &tr.gameObject();
  return Launch(std::move(t));
}

// Returns a reference so that the same helper serves reading and writing; any axis other than 0
// and 1 means z.
float& Coordinate(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// One coordinate of a vector property, the others left as they are at each step.
TweenHandle AxisTween(Transform& tr, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3), int axis, float to,
                      float duration) {
  Transform* p = &tr;
  // The vector is read afresh at each write, so MoveX and MoveY can run on one transform together
  // without undoing each other. Whether the tween is local is told from the getter: LocalPosition
  // and LocalScale are, Position is not.
  return TransformTween<float>(
      tr,
      [p, get, axis] {
        Vec3 cur = (p->*get)();
        return Coordinate(cur, axis);
      },
      [p, get, set, axis](float v) {
        Vec3 cur = (p->*get)();
        Coordinate(cur, axis) = v;
        (p->*set)(cur);
      },
      to, duration, false, get == &Transform::LocalPosition || get == &Transform::LocalScale);
}

}  // namespace

// ---- Options ----

template <class Self>
Self TweenOptions<Self>::SetEase(Ease ease) const {
  if (auto c = Editable(core_, "SetEase")) {
    c->ease = ease;
    // NaN cannot be mistaken for a parameter a caller passed, 0 included. Both parameters are
    // reset so that values from an earlier SetEase do not linger.
    c->easeParam1 = std::numeric_limits<float>::quiet_NaN();
    c->easeParam2 = 0;
  }
  // Returned by value as the concrete handle type, so calls can be chained; the copy refers to the
  // same tween.
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetEase(Ease ease, float overshootOrAmplitude) const {
  if (auto c = Editable(core_, "SetEase")) {
    c->ease = ease;
    c->easeParam1 = overshootOrAmplitude;
    c->easeParam2 = 0;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetEase(Ease ease, float amplitude, float period) const {
  if (auto c = Editable(core_, "SetEase")) {
    c->ease = ease;
    c->easeParam1 = amplitude;
    c->easeParam2 = period;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetDelay(float seconds) const {
  // Negative and NaN delays become 0, and a tween that has started keeps the delay it has.
  if (auto c = Editable(core_, "SetDelay"); c && !c->Started()) c->delay = seconds > 0 ? seconds : 0;
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetLoops(int loops, LoopType type) const {
  if (auto c = Editable(core_, "SetLoops"); c && !c->Started()) {
    // Any negative count is stored as -1, meaning endless, and 0 becomes 1, so the stored count is
    // never 0.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetUpdate(bool realTime) const {
  if (auto c = Editable(core_, "SetUpdate")) c->realTime = realTime;
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetTimeScale(float scale) const {
  // Zero is accepted, and negative or NaN scales become zero, so the stored scale is never
  // negative.
  if (auto c = Editable(core_, "SetTimeScale")) c->timeScale = scale > 0 ? scale : 0;
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetSpeedBased(bool speedBased) const {
  if (auto c = Editable(core_, "SetSpeedBased"); c && !c->Started()) {
    // Both handle kinds share this code, so a sequence has to be recognised at run time. Its
    // duration is the sum of what was added to it and cannot be read as a speed.
    if (dynamic_cast<SequenceCore*>(c.get()))
      Log::Warning("tween: a sequence cannot be speed-based");
    else
      c->speedBased = speedBased;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetRelative(bool relative) const {
  if (auto c = Editable(core_, "SetRelative"); c && !c->Started()) c->relative = relative;
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetTarget(TweenTarget target) const {
  if (auto c = Editable(core_, "SetTarget")) {
    Bind(*c, target);
    // The local pose mark belongs to the transform the tween was made for, so it must not outlast
    // a change of target.
    c->localPoseOf = nullptr;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetLink(Object* owner) const {
  if (auto c = Editable(core_, "SetLink")) {
    c->link = Ref<Object>(owner);
    // A null owner removes the link, and the tween is then tied to no object's life.
    c->linked = owner != nullptr;
    c->localPoseOf = nullptr;
  }
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::SetId(std::string id) const {
  if (auto c = Editable(core_, "SetId")) c->id = std::move(id);
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::OnStart(std::function<void()> fn) const {
  // The callback setters lock the core directly instead of going through Editable, so they also
  // work on nested and started tweens. Each one replaces the callback set before.
  if (auto c = core_.lock()) c->onStart = std::move(fn);
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::OnUpdate(std::function<void()> fn) const {
  if (auto c = core_.lock()) c->onUpdate = std::move(fn);
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::OnStepComplete(std::function<void()> fn) const {
  if (auto c = core_.lock()) c->onStepComplete = std::move(fn);
  return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenOptions<Self>::OnComplete(std::function<void()> fn) const {
  if (auto c = core_.lock()) c->onComplete = std::move(fn);
  return static_cast<const Self&>(*this);
}

template <class Self>
bool TweenOptions<Self>::IsActive() const {
  auto c = core_.lock();
  // A tween whose linked object is gone counts as ended even while its core still exists.
  return c && c->Active() && !c->LinkDead();
}

template <class Self>
void TweenOptions<Self>::Kill(bool complete) const {
  auto c = Editable(core_, "Kill");
  if (!c) return;
  // Completion comes first and the mark second. The local shared pointer keeps the core alive
  // throughout, even if a callback drops the service's own reference.
  if (complete) c->CompleteNow();
  c->killed = true;
}

template <class Self>
void TweenOptions<Self>::Complete() const {
  if (auto c = Editable(core_, "Complete")) c->CompleteNow();
}

template <class Self>
float TweenOptions<Self>::Duration() const {
  auto c = core_.lock();
  // Until a speed-based tween starts, its duration field holds a speed, so 0 is reported instead
  // of a misleading number of seconds.
  return c && c->Active() && (c->Started() || !c->speedBased) ? c->duration : 0.0f;
}

template <class Self>
int TweenOptions<Self>::CompletedLoops() const {
  auto c = core_.lock();
  // Does not ask for an active tween, so the count can still be read after the end for as long as
  // the core exists.
  return c ? c->CompletedLoops() : 0;
}

// The option bodies live in this file only, so other files can link against them just for the
// handle types instantiated here.
template class TweenOptions<TweenHandle>;
template class TweenOptions<SequenceHandle>;

// ---- Sequences ----

namespace {
SequenceCore* EditableSequence(const std::shared_ptr<TweenCore>& c) {
  if (!c) return nullptr;
  if (c->Started()) {
    Log::Error("sequence: it has started; nothing more can be added");
    return nullptr;
  }
  // The unchecked cast relies on the core behind a SequenceHandle being the SequenceCore that
  // Tweens::Sequence made.
  return static_cast<SequenceCore*>(c.get());
}

// Checks a tween that is about to be nested and returns the time it takes.
std::shared_ptr<TweenCore> Nestable(const TweenHandle& h, const std::weak_ptr<TweenCore>& weak, const TweenCore* seq,
                                    double& span) {
  auto t = weak.lock();
  if (!t || !t->Active()) {
    Log::Warning("sequence: the tween has already ended; not added");
    return nullptr;
  }
  // Refuses the sequence itself, a tween already owned by another sequence, and one whose clock
  // has moved, since its remaining time would not match its full span.
  if (t.get() == seq || t->nested || t->Started() || t->elapsed > 0) {
    Log::Error("sequence: only a tween that has not started and is in no other sequence can be added");
    return nullptr;
  }
  // The sequence needs a length now, and a speed gives none before the start. Clearing the flag
  // makes the number count as seconds, so a speed of 5 becomes 5 seconds.
  if (t->speedBased) {
    Log::Error("sequence: a speed-based tween cannot be nested; its speed is taken as its duration");
    t->speedBased = false;
  }
  // An endless tween has no finite span, so nothing could be placed after it.
  if (t->loops < 0) {
    Log::Error("sequence: an endless tween cannot be nested; it plays once");
    t->loops = 1;
  }
  // Read after the corrections above, because they change the result.
  span = t->Span();
  return t;
}

struct HandleAccess : TweenHandle {
  static const std::weak_ptr<TweenCore>& Core(const TweenHandle& h) { return static_cast<const HandleAccess&>(h).core_; }
};
}  // namespace

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
  auto c = Lock();
  SequenceCore* seq = EditableSequence(c);
  double span = 0;
  // Checked before Nestable, which may alter the tween; a sequence that takes nothing more must
  // leave it untouched.
  if (!seq) return *this;
  auto t = Nestable(tween, HandleAccess::Core(tween), seq, span);
  if (!t) return *this;
  t->nested = true;
  // Starts at the current end: with a duration of 2 and a span of 1.5, the tween is placed at 2
  // and the sequence grows to 3.5. lastInsert becomes 2, the start that a following Join uses.
  const double at = seq->duration;
  seq->entries.push_back({at, t, {}});
  seq->lastInsert = at;
  seq->duration = static_cast<float>(at + span);
  return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
  auto c = Lock();
  SequenceCore* seq = EditableSequence(c);
  double span = 0;
  if (!seq) return *this;
  auto t = Nestable(tween, HandleAccess::Core(tween), seq, span);
  if (!t) return *this;
  t->nested = true;
  // Shares the start of the last appended tween: joined at 2 with a span of 3, it stretches a
  // sequence of 3.5 to 5, while a shorter one leaves the length alone. lastInsert stays, so
  // several joins in a row start together.
  const double at = seq->lastInsert;
  seq->entries.push_back({at, t, {}});
  seq->duration = static_cast<float>(std::max<double>(seq->duration, at + span));
  return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  auto c = Lock();
  // Only the end moves. The next Append starts after the gap, but a Join still lines up with the
  // last appended tween, because lastInsert is not touched.
  if (SequenceCore* seq = EditableSequence(c); seq && seconds > 0) seq->duration += seconds;
  return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> fn) const {
  auto c = Lock();
  // Stored as an entry without a tween at the current end. It takes no time and leaves lastInsert
  // alone; an empty function is not added.
  if (SequenceCore* seq = EditableSequence(c); seq && fn) seq->entries.push_back({seq->duration, nullptr, std::move(fn)});
  return *this;
}

// ---- Factories ----

TweenHandle Tweens::Move(Transform& t, Vec3 to, float duration) {
  Transform* p = &t;
  return TransformTween<Vec3>(
      t, [p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, to, duration);
}
TweenHandle Tweens::MoveX(Transform& t, float to, float d) { return AxisTween(t, &Transform::Position, &Transform::SetPosition, 0, to, d); }
TweenHandle Tweens::MoveY(Transform& t, float to, float d) { return AxisTween(t, &Transform::Position, &Transform::SetPosition, 1, to, d); }
TweenHandle Tweens::MoveZ(Transform& t, float to, float d) { return AxisTween(t, &Transform::Position, &Transform::SetPosition, 2, to, d); }

// The goal is relative to the parent, so the object travels along when the parent moves.
TweenHandle Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
  Transform* p = &t;
  return TransformTween<Vec3>(
      t, [p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, to, duration, false, true);
}
TweenHandle Tweens::LocalMoveX(Transform& t, float to, float d) {
  return AxisTween(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 0, to, d);
}
TweenHandle Tweens::LocalMoveY(Transform& t, float to, float d) {
  return AxisTween(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 1, to, d);
}
TweenHandle Tweens::LocalMoveZ(Transform& t, float to, float d) {
  return AxisTween(t, &Transform::LocalPosition, &Transform::SetLocalPosition, 2, to, d);
}

// World angles are derived from the combined quaternion, so the start can read differently from
// the numbers that were once set.
TweenHandle Tweens::Rotate(Transform& t, Vec3 eulerTo, float duration) {
  Transform* p = &t;
  return TransformTween<Vec3>(
      t, [p] { return p->EulerAngles(); }, [p](Vec3 v) { p->SetEulerAngles(v); }, eulerTo, duration, true);
}

// Reads the angles as they were last set, so a start of 370 stays 370; only after a rotation set
// by quaternion are they derived.
TweenHandle Tweens::LocalRotate(Transform& t, Vec3 eulerTo, float duration) {
  Transform* p = &t;
  return TransformTween<Vec3>(
      t, [p] { return p->LocalEulerAngles(); }, [p](Vec3 v) { p->SetLocalEulerAngles(v); }, eulerTo, duration, true,
      true);
}

TweenHandle Tweens::Scale(Transform& t, Vec3 to, float duration) {
  Transform* p = &t;
  return TransformTween<Vec3>(
      t, [p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, to, duration, false, true);
}
TweenHandle Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }
TweenHandle Tweens::ScaleX(Transform& t, float to, float d) { return AxisTween(t, &Transform::LocalScale, &Transform::SetLocalScale, 0, to, d); }
TweenHandle Tweens::ScaleY(Transform& t, float to, float d) { return AxisTween(t, &Transform::LocalScale, &Transform::SetLocalScale, 1, to, d); }
TweenHandle Tweens::ScaleZ(Transform& t, float to, float d) { return AxisTween(t, &Transform::LocalScale, &Transform::SetLocalScale, 2, to, d); }

TweenHandle Tweens::Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathOptions options) {
  auto tw = std::make_shared<detail::PathTween>();
  tw->transform = &t;
  tw->waypoints = std::move(waypoints);
  tw->options = options;
  tw->duration = duration;
  // The path tween holds a raw pointer to the transform, so it needs the link to the game object
  // as much as the value tweens do.
  Bind(*tw, TweenTarget(t));
  return Launch(std::move(tw));
}

// type_identity_t keeps get and set out of type deduction, so T comes from the goal alone and
// plain lambdas convert to std::function.
template <class T>
TweenHandle Tweens::To(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                       T to, float duration) {
  // Nothing is bound here, so the tween has no target or link. A caller whose functions capture an
  // object should add SetTarget or SetLink, so that the tween is tied to that object's life.
  return Launch(MakeValue<T>(std::move(get), std::move(set), to, duration));
}
// The template body is only in this file, so To links just for the types listed here; a new value
// type needs its own line.
template TweenHandle Tweens::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle Tweens::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle Tweens::To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenHandle Tweens::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenHandle Tweens::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

TweenHandle Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  // The getter returns the captured start value, which lets a plain number range run as an
  // ordinary value tween.
  return Launch(MakeValue<float>([from] { return from; }, std::move(onValue), to, duration));
}

TweenHandle Tweens::Value(int from, int to, float duration, std::function<void(int)> onValue) {
  return Launch(MakeValue<int>([from] { return from; }, std::move(onValue), to, duration));
}

TweenHandle Tweens::Text(std::function<void(const std::string&)> set, std::string text, float duration) {
  auto t = std::make_shared<detail::TextTween>();
  t->set = std::move(set);
  t->text = std::move(text);
  t->duration = duration;
  // Launched without a target, like the tweens from To and Value.
  return Launch(std::move(t));
}

SequenceHandle Tweens::Sequence() {
  auto s = std::make_shared<SequenceCore>();
  // Entries are placed at offsets in plain seconds, which an even pace matches.
  s->ease = Ease::Linear;
  std::weak_ptr<TweenCore> weak = s;
  // The service gets the sequence while it is still empty. Entries are added through the returned
  // handle and must all be in before it starts, because EditableSequence refuses them afterwards.
  Service().Add(std::move(s));
  return SequenceHandle(std::move(weak));
}

// Only the key of the given target takes part in the lookup; its aliases and life object are not
// passed on.
int Tweens::Kill(TweenTarget target, bool complete) { return Service().KillTarget(target.Key(), complete); }
int Tweens::KillById(std::string_view id, bool complete) { return Service().KillId(id, complete); }
size_t Tweens::ActiveCount() { return Service().ActiveCount(); }

}  // namespace eng
