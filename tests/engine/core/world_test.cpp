// The object model, frame and scene loading of the world.
#include "engine/core/world.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// Writes every hook it receives as "name:Hook".
class Recorder : public Component {
 public:
  Trace* trace = nullptr;
  std::string name;
  // Called from Update after the hook is logged, so whatever the callback sets off lands in the
  // trace after "name:Update". A test can use it to change the world in the middle of the update
  // loop.
  std::function<void(Recorder&)> onUpdate;
  void Init(Trace* t, std::string n) {
    trace = t;
    name = std::move(n);
  }

 protected:
  void Log(const char* hook) {
    // A recorder added without Init has a null trace and records nothing. The weak reference and
    // lookup tests use it that way, as a plain component.
    if (trace) trace->push_back(name + ":" + hook);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    // The callback must stay the last statement: a test may free this very component from it, or
    // clear onUpdate while it runs, so no member may be read once it returns.
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

// A recorder that names itself before Awake runs (hooks on attach need the trace already).
class Named : public Recorder {
 public:
  // AddComponent hands its arguments to this constructor, and Awake follows on an active object
  // before AddComponent returns. Calling Init on the returned pointer would be too late to record
  // Awake and OnEnable.
  Named(Trace* t, std::string n) { Init(t, std::move(n)); }
};

class WorldTest : public ::testing::Test {
 protected:
  Trace trace;  // outlives the world, whose teardown still records
  World world;
  // The default fixed step is 0.02 s (the clock test counts 50 steps in one second), so a frame of
  // 1/30 s holds at least one. That is why the expected traces list the waiting starts together,
  // ahead of the first update.
  void Frame() { world.Step(1.0 / 30); }
};

TEST_F(WorldTest, HooksRunInOrderIncludingAComponentAddedDuringUpdate) {
  GameObject* go = world.CreateObject("A");
  auto* a = go->AddComponent<Named>(&trace, "a");
  EXPECT_EQ(trace, (Trace{"a:Awake", "a:OnEnable"}));  // at once, on an active object
  // The size check makes this add b once: in the first update a is the lone Named on the object,
  // and from the next frame on there are two, so nothing more is added.
  a->onUpdate = [&](Recorder&) {
    if (!go->GetComponent<Named>() || go->GetComponents<Named>().size() == 1) go->AddComponent<Named>(&trace, "b");
  };
  trace.clear();
  Frame();
  // b is awake at once but first starts and updates on the next frame.
  EXPECT_EQ(trace, (Trace{"a:Start", "a:Update", "b:Awake", "b:OnEnable", "a:LateUpdate"}));
  trace.clear();
  Frame();
  // Start comes before the frame's fixed step, which runs ahead of the updates.
  EXPECT_EQ(trace, (Trace{"b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
  trace.clear();
  GameObject::Destroy(go);
  EXPECT_TRUE(trace.empty());  // deferred to the end of the frame
  // Neither component updates in this frame, since the object is already pending. The teardown
  // goes component by component in the order they were added, and each gets OnDisable before
  // OnDestroy.
  Frame();
  EXPECT_EQ(trace, (Trace{"a:OnDisable", "a:OnDestroy", "b:OnDisable", "b:OnDestroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, ComponentOnAnInactiveObjectWakesWhenItIsFirstActivated) {
  GameObject* go = world.CreateObject("Sleeper");
  // The object must be inactive before the component is added. On an active object Awake and
  // OnEnable would run inside AddComponent, and the empty trace below would fail.
  go->SetActive(false);
  go->AddComponent<Named>(&trace, "s");
  Frame();
  EXPECT_TRUE(trace.empty());
  go->SetActive(true);
  EXPECT_EQ(trace, (Trace{"s:Awake", "s:OnEnable"}));
  Frame();
  // Entries 0 and 1 are the Awake and OnEnable checked above, so the first thing the frame itself
  // adds is at index 2. Start waits for a frame even though the object woke earlier.
  EXPECT_EQ(trace[2], "s:Start");
}

TEST_F(WorldTest, DestroyingAnotherObjectDuringUpdatesKeepsItValidUntilTheEndOfTheFrame) {
  GameObject* killer = world.CreateObject("Killer");
  GameObject* victim = world.CreateObject("Victim");
  auto* k = killer->AddComponent<Named>(&trace, "k");
  auto* v = victim->AddComponent<Named>(&trace, "v");
  // This frame uses up both Start calls, so the trace compared later holds just the updates and
  // the teardown.
  Frame();
  trace.clear();
  // The two ways to read a reference differ while destruction is pending: Get still returns the
  // object until it is freed, while GetLive returns null from the moment Destroy is called.
  Ref<GameObject> victimRef(victim);
  Ref<Named> componentRef(v);
  k->onUpdate = [&](Recorder&) {
    // The victim was created after the killer, so its own Update still lies ahead in the loop
    // under way. The missing "v:Update" below shows that the loop passes over an object that
    // became pending during the same pass.
    GameObject::Destroy(victim);
    // Still readable for the rest of the frame.
    EXPECT_EQ(victimRef.Get(), victim);
    EXPECT_EQ(victimRef->Name(), "Victim");
    EXPECT_EQ(victimRef.GetLive(), nullptr);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
  };
  Frame();
  // A destroyed object takes no more updates; its teardown comes after the late updates.
  EXPECT_EQ(trace, (Trace{"k:Update", "k:LateUpdate", "v:OnDisable", "v:OnDestroy"}));
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(world.ObjectCount(), 1u);
  // After the frame above victim points at a freed object, and k goes on updating. The callback
  // has to go before the next frame, or it would hand that stale pointer to Destroy.
  k->onUpdate = nullptr;
  Frame();
}

TEST_F(WorldTest, DestroyImmediateDuringUpdatesSkipsTheRestOfTheLoopSafely) {
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C");
  auto* ra = a->AddComponent<Named>(&trace, "a");
  b->AddComponent<Named>(&trace, "b");
  c->AddComponent<Named>(&trace, "c");
  Frame();
  trace.clear();
  // B is freed while the loop stands on A, so its teardown hooks appear between a:Update and
  // c:Update, and the loop must still reach C. Clearing onUpdate comes last because it destroys
  // the lambda that is running, captures included.
  ra->onUpdate = [&](Recorder& self) {
    if (b) GameObject::DestroyImmediate(b);
    b = nullptr;
    self.onUpdate = nullptr;
  };
  Frame();
  EXPECT_EQ(trace, (Trace{"a:Update", "b:OnDisable", "b:OnDestroy", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
  EXPECT_EQ(world.ObjectCount(), 2u);
  EXPECT_EQ(GameObject::Find("C"), c);
}

// Only a start hook: the frame has nothing else to call on it.
class StartOnly : public Component {
 public:
  // The trace is required here, unlike in Recorder: Start writes through it without a null check.
  explicit StartOnly(Trace* t) : trace(t) {}

 protected:
  void Start() override { trace->push_back("quiet:Start"); }

 private:
  Trace* trace;
};

TEST_F(WorldTest, ComponentsWithoutFrameHooksStartOnceAndLeaveTheRestInOrder) {
  auto* ra = world.CreateObject("A")->AddComponent<Named>(&trace, "a");
  GameObject* quiet = world.CreateObject("Quiet");
  quiet->AddComponent<StartOnly>(&trace);
  world.CreateObject("C")->AddComponent<Named>(&trace, "c");
  for (int i = 0; i < 3; ++i) Frame();
  Trace updates;
  // "LateUpdate" also ends with "Update", so this filter keeps the starts and both kinds of
  // update, and drops Awake and OnEnable from the time of attaching.
  for (const auto& t : trace)
    if (t.ends_with("Update") || t.ends_with("Start")) updates.push_back(t);
  EXPECT_EQ(updates, (Trace{"a:Start", "quiet:Start", "c:Start", "a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate",
                            "a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate", "a:Update", "c:Update",
                            "a:LateUpdate", "c:LateUpdate"}));

  // Freeing one that left the update list, and one that frees itself from its own hook.
  GameObject::DestroyImmediate(quiet);
  // The component is freed while its own Update is on the stack, together with the std::function
  // being called. The lambda captures nothing and touches nothing after the call. Two frames
  // follow, so that a loop which still held the freed entry would meet it.
  ra->onUpdate = [](Recorder& self) { GameObject::DestroyImmediate(&self.gameObject()); };
  Frame();
  Frame();
  EXPECT_EQ(world.ObjectCount(), 1u);
  EXPECT_NE(GameObject::Find("C"), nullptr);
}

// A component that is not active and enabled sits off the update list; when it comes back it
// takes its creation-order place, so the loop under way reaches it if it lies ahead and not if
// it lies behind.
TEST_F(WorldTest, AComponentSwitchedOnLaterStartsAndUpdatesInCreationOrder) {
  enum class Switch { Activate, Enable };
  // Says who switches b on. Objects are created in the order a, b, c, so a switch made in a's
  // update finds b still ahead in the loop, and one made in c's update finds b already passed.
  enum class By { Earlier, Later, BetweenFrames };
  struct Case {
    const char* name;
    Switch how;
    By by;
    Trace frame, next;
  };
  const Trace kSteady = {"a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"};
  // The frame after b was switched on behind the loop. Its Start was still owed, and it is paid
  // before the fixed steps, which puts b:Start in front of a:Update rather than next to b:Update.
  const Trace kLateStart = {"b:Start", "a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
                            "c:LateUpdate"};
  // In the "ahead" cases the fixed steps of the frame are already over, so b starts right before
  // its own first update. In the "behind" cases b gets neither an update nor a late update in the
  // frame that switched it on, and starts in the next one.
  const Case cases[] = {
      {"activated ahead", Switch::Activate, By::Earlier,
       {"a:Update", "b:Awake", "b:OnEnable", "b:Start", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
        "c:LateUpdate"},
       kSteady},
      {"activated behind", Switch::Activate, By::Later,
       {"a:Update", "c:Update", "b:Awake", "b:OnEnable", "a:LateUpdate", "c:LateUpdate"}, kLateStart},
      {"activated between frames", Switch::Activate, By::BetweenFrames,
       {"b:Awake", "b:OnEnable", "b:Start", "a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
        "c:LateUpdate"},
       kSteady},
      {"enabled ahead", Switch::Enable, By::Earlier,
       {"a:Update", "b:OnEnable", "b:Start", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"},
       kSteady},
      {"enabled behind", Switch::Enable, By::Later,
       {"a:Update", "c:Update", "b:OnEnable", "a:LateUpdate", "c:LateUpdate"}, kLateStart},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Declared before the case's own world, so that the teardown hooks run by that world's
    // destructor still have a trace to write to.
    Trace log;
    World own;
    auto* a = own.CreateObject("A")->AddComponent<Named>(&log, "a");
    GameObject* bObject = own.CreateObject("B");
    // Deactivating comes before AddComponent, so b's Awake is held back and shows up in the
    // expected frame of the activation cases.
    if (k.how == Switch::Activate) bObject->SetActive(false);
    auto* b = bObject->AddComponent<Named>(&log, "b");
    // Here b was attached to an active object, so its Awake and OnEnable have already run and were
    // followed by a disable. The expected frames of the enable cases therefore hold OnEnable but
    // no Awake, while Start is still owed.
    if (k.how == Switch::Enable) b->SetEnabled(false);
    auto* c = own.CreateObject("C")->AddComponent<Named>(&log, "c");
    // A few frames let a and c get past their starts, so that each start seen after the log is
    // cleared belongs to b.
    for (int i = 0; i < 3; ++i) own.Step(1.0 / 30);
    EXPECT_EQ(own.UpdateListSize(), 2u) << "b waits off the list";
    log.clear();
    // The callback stays installed for both of the frames that are compared. The flag makes the
    // switch happen once, in the first of them.
    bool done = false;
    auto switchOn = [&](Recorder&) {
      if (done) return;
      done = true;
      if (k.how == Switch::Activate) bObject->SetActive(true);
      else b->SetEnabled(true);
    };
    if (k.by == By::Earlier) a->onUpdate = switchOn;
    if (k.by == By::Later) c->onUpdate = switchOn;
    // The argument is ignored and a merely fits the signature. The switch happens outside any
    // loop, so b:Awake and b:OnEnable come first in the log.
    if (k.by == By::BetweenFrames) switchOn(*a);
    own.Step(1.0 / 30);
    EXPECT_EQ(log, k.frame);
    log.clear();
    own.Step(1.0 / 30);
    EXPECT_EQ(log, k.next);
    EXPECT_EQ(own.UpdateListSize(), 3u);
  }
}

// Switching off and on again, with holes in the list from components that left it this frame:
// a started component comes back without a second Start, one with no per-frame hook starts once
// and leaves again, and nothing that waits off the list is visited.
TEST_F(WorldTest, ComponentsOffTheListKeepTheirPlaceThroughHolesAndRestarts) {
  auto* a = world.CreateObject("A")->AddComponent<Named>(&trace, "a");
  GameObject* quietFirst = world.CreateObject("QuietFirst");
  quietFirst->AddComponent<StartOnly>(&trace);
  GameObject* b = world.CreateObject("B");
  // b sleeps before its component is attached, so it has neither woken nor started when a switches
  // it on. Its component is created after those of QuietFirst and Quiet, both of which will have
  // left the list by then.
  b->SetActive(false);
  world.CreateObject("Quiet")->AddComponent<StartOnly>(&trace);
  b->AddComponent<Named>(&trace, "b");
  GameObject* sleepyQuiet = world.CreateObject("SleepyQuiet");
  sleepyQuiet->SetActive(false);
  sleepyQuiet->AddComponent<StartOnly>(&trace);
  // The Awake and OnEnable calls of a and c happen while the scene is set up; the clear below
  // leaves just what the frames record.
  world.CreateObject("C")->AddComponent<Named>(&trace, "c");
  trace.clear();
  // In the first frame the quiet ones leave the list in the fixed step, so when a switches b on
  // during the updates, b finds its place among the holes they left.
  a->onUpdate = [&](Recorder& self) {
    // One pass is enough: the callback switches b on and then removes itself, so that later frames
    // can switch b off and on from outside without interference.
    b->SetActive(true);
    self.onUpdate = nullptr;
  };
  Frame();
  EXPECT_EQ(trace, (Trace{"a:Start", "quiet:Start", "quiet:Start", "c:Start", "a:Update", "b:Awake", "b:OnEnable",
                          "b:Start", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));
  // The three are a, b and c. QuietFirst and Quiet left after their Start since they have no
  // per-frame hook, and SleepyQuiet's component is still inactive.
  EXPECT_EQ(world.UpdateListSize(), 3u);

  b->SetActive(false);
  Frame();
  EXPECT_EQ(world.UpdateListSize(), 2u);
  trace.clear();
  // Both come back between frames but owe different things. b has woken and started before, so it
  // gets OnEnable alone; the component on SleepyQuiet has not started yet, so its Start shows up
  // once, at its place after b.
  b->SetActive(true);
  sleepyQuiet->SetActive(true);
  Frame();
  EXPECT_EQ(trace, (Trace{"b:OnEnable", "quiet:Start", "a:Update", "b:Update", "c:Update", "a:LateUpdate",
                          "b:LateUpdate", "c:LateUpdate"}));
  EXPECT_EQ(world.UpdateListSize(), 3u) << "the quiet one left again";

  // Switched off and destroyed while off the list: freed without being visited again.
  b->SetActive(false);
  Frame();
  GameObject::Destroy(b);
  Frame();
  // b's OnDisable came with SetActive and its OnDestroy with the frame that freed it. Both are
  // cleared here, so the last trace proves that nothing of b is called afterwards.
  trace.clear();
  Frame();
  EXPECT_EQ(trace, (Trace{"a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
  EXPECT_EQ(world.UpdateListSize(), 2u);
}

// Components with one hook each, among holes left by freed ones and places taken back by ones
// switched on again: every loop calls exactly the hook each type has, in creation order, and a
// component that went inactive is not called (whether or not a loop has met it since).
class OneHook : public Component {
 public:
  OneHook(Trace* t, std::string n) : trace_(t), name_(std::move(n)) {}

 protected:
  void Log(const char* hook) { trace_->push_back(name_ + ":" + hook); }

 private:
  Trace* trace_;
  std::string name_;
};
// Recorder overrides all the hooks, so it could not show a loop calling a hook that a type lacks.
// Each of these three types overrides a single one.
class FixedOnly : public OneHook {
 public:
  using OneHook::OneHook;

 private:
  void FixedUpdate() override { Log("Fixed"); }
};
class UpdateOnly : public OneHook {
 public:
  using OneHook::OneHook;

 private:
  void Update() override { Log("Update"); }
};
class LateOnly : public OneHook {
 public:
  using OneHook::OneHook;

 private:
  void LateUpdate() override { Log("Late"); }
};
// The name serves both as the object's name and as the label in the trace. The object is returned
// rather than the component, because the test activates and destroys whole objects.
template <class T>
GameObject* AddWith(World& world, Trace& trace, const char* name) {
  GameObject* go = world.CreateObject(name);
  go->AddComponent<T>(&trace, name);
  return go;
}

TEST_F(WorldTest, ComponentsWithOneHookEachGetExactlyThatHookThroughHolesAndRejoins) {
  // With the default step of 0.02 s a frame of 1/30 s would hold one step or two, and the number
  // of "Fixed" entries would change from frame to frame.
  world.clock().fixedDeltaTime = 1.0f / 30;  // one fixed step a frame
  GameObject* a = AddWith<LateOnly>(world, trace, "a");
  GameObject* b = AddWith<FixedOnly>(world, trace, "b");
  GameObject* c = AddWith<UpdateOnly>(world, trace, "c");
  GameObject* d = AddWith<LateOnly>(world, trace, "d");
  AddWith<FixedOnly>(world, trace, "e");
  for (int i = 0; i < 3; ++i) Frame();
  trace.clear();
  Frame();
  // The loops run one after the other over all components: fixed, then update, then late. So b and
  // e come before c, and a, although created first, comes after it.
  EXPECT_EQ(trace, (Trace{"b:Fixed", "e:Fixed", "c:Update", "a:Late", "d:Late"}));

  // a leaves a hole at the front; c and d wait off; then d comes back among the rest.
  GameObject::Destroy(a);
  c->SetActive(false);
  d->SetActive(false);
  // This frame frees a and lets the loops meet c and d while they are inactive. The next one,
  // which is compared, runs over what is left.
  Frame();
  trace.clear();
  Frame();
  EXPECT_EQ(trace, (Trace{"b:Fixed", "e:Fixed"}));
  d->SetActive(true);
  // b is switched off right before the frame, with no loop run in between, so the fixed loop
  // itself has to notice that b is inactive. c and d had a whole frame for that.
  b->SetActive(false);
  trace.clear();
  Frame();
  EXPECT_EQ(trace, (Trace{"e:Fixed", "d:Late"}));
  c->SetActive(true);
  b->SetActive(true);
  AddWith<UpdateOnly>(world, trace, "f");
  trace.clear();
  // The two frames must give the same five calls. The first has c and b freshly back and f new,
  // the second has everything settled, and f follows c in both because it was created later.
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(trace, (Trace{"b:Fixed", "e:Fixed", "c:Update", "f:Update", "d:Late",  //
                          "b:Fixed", "e:Fixed", "c:Update", "f:Update", "d:Late"}));
}

TEST_F(WorldTest, WeakReferencesReadEmptyOnceTheObjectIsFreed) {
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  auto* comp = child->AddComponent<Recorder>();
  Ref<GameObject> p(parent), ch(child);
  Ref<Component> c(comp);
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  GameObject::Destroy(parent);
  // Pending destruction does not empty a reference; all three turn false once the frame below has
  // freed the objects.
  EXPECT_TRUE(p && ch && c);
  EXPECT_TRUE(child->IsDestroying());  // children go with it
  EXPECT_EQ(ch.GetLive(), nullptr);
  Frame();
  EXPECT_FALSE(p);
  EXPECT_FALSE(ch);
  EXPECT_FALSE(c);
  EXPECT_EQ(p.Get(), nullptr);
}

TEST_F(WorldTest, TimedDestroyWaitsForGameTime) {
  GameObject* go = world.CreateObject("Bubble");
  Ref<GameObject> ref(go);
  GameObject::Destroy(go, 0.1);
  // The delay counts scaled time. Ten frames of 0.05 s at scale 0 add nothing to it, although half
  // a second of unscaled time goes by.
  world.clock().timeScale = 0;
  world.RunFrames(10, 0.05);
  EXPECT_TRUE(ref);
  world.clock().timeScale = 1;
  // Two frames of 0.05 s add up to the delay of 0.1 s, so the object is freed by the end of the
  // second one.
  world.RunFrames(2, 0.05);
  EXPECT_FALSE(ref);
}

TEST_F(WorldTest, SetActivePropagatesAndKeepsEachObjectsOwnFlag) {
  GameObject* root = world.CreateObject("Root");
  GameObject* mid = world.CreateObject("Mid", &root->transform());
  GameObject* leaf = world.CreateObject("Leaf", &mid->transform());
  GameObject* off = world.CreateObject("Off", &mid->transform());
  // Switched off before its component is attached, so that component has not been woken. It stays
  // out of the two traces below and gets its Awake when this object is activated itself.
  off->SetActive(false);
  mid->AddComponent<Named>(&trace, "mid");
  leaf->AddComponent<Named>(&trace, "leaf");
  off->AddComponent<Named>(&trace, "off");
  trace.clear();

  root->SetActive(false);
  // The parent is told before its child. "off" has nothing to report, since its component was not
  // enabled to begin with.
  EXPECT_EQ(trace, (Trace{"mid:OnDisable", "leaf:OnDisable"}));
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  EXPECT_TRUE(leaf->ActiveSelf());
  EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
  EXPECT_EQ(root->transform().Find("Mid/Leaf"), &leaf->transform());  // paths reach inactive ones

  trace.clear();
  // Activating the root brings back those whose own flag stayed true. Off was switched off by
  // itself, so it remains inactive until its own SetActive below.
  root->SetActive(true);
  EXPECT_EQ(trace, (Trace{"mid:OnEnable", "leaf:OnEnable"}));
  EXPECT_FALSE(off->ActiveInHierarchy());
  off->SetActive(true);
  EXPECT_EQ(trace.back(), "off:OnEnable");
  EXPECT_EQ(trace[trace.size() - 2], "off:Awake");

  // Disabling only the component: OnDisable, and no more updates.
  auto* leafRec = leaf->GetComponent<Named>();
  trace.clear();
  leafRec->SetEnabled(false);
  EXPECT_EQ(trace, (Trace{"leaf:OnDisable"}));
  Frame();
  // The frame also records the components on Mid and Off, so the test counts leaf's entries
  // instead of comparing the whole trace.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "leaf:Update"), 0);
}

TEST_F(WorldTest, ReparentKeepsTheWorldPoseOrTheLocalPose) {
  GameObject* a = world.CreateObject("A");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetLocalEulerAngles({0, 90, 0});
  a->transform().SetLocalScale({2, 2, 2});
  GameObject* b = world.CreateObject("B");
  b->transform().SetPosition({10, 0, 2});

  // Keeping the world pose means the local values are recomputed: under a parent of scale 2 a
  // lossy scale of 1 takes a local scale of 0.5, and the parent's quarter turn has to be undone in
  // the local rotation.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_TRUE(Approx(b->transform().Position(), {10, 0, 2}));
  EXPECT_TRUE(Approx(b->transform().LocalPosition(), {-1, 0, 0}));  // 2 along +Z is -X in A's turned, doubled frame
  EXPECT_TRUE(Approx(b->transform().LossyScale(), {1, 1, 1}));
  EXPECT_TRUE(Approx(b->transform().Rotation(), Quat::Identity()));

  GameObject* c = world.CreateObject("C");
  c->transform().SetLocalPosition({0, 0, 1});
  c->transform().SetParent(&a->transform(), false);
  EXPECT_TRUE(Approx(c->transform().LocalPosition(), {0, 0, 1}));
  // The local pose was kept, so the world position follows from A: (0, 0, 1) is doubled to (0, 0,
  // 2), turned by 90 degrees about Y to (2, 0, 0) and moved by (10, 0, 0).
  EXPECT_TRUE(Approx(c->transform().Position(), {12, 0, 0}));

  EXPECT_EQ(a->transform().ChildCount(), 2);
  // c was attached second and had index 1. Moving it to the front pushes b from index 0 to index
  // 1.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(a->transform().GetChild(0), &c->transform());
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  a->transform().SetParent(&c->transform());  // would make a cycle: refused
  EXPECT_EQ(a->transform().Parent(), nullptr);

  // A null parent makes b a root again. With the world pose kept it stays at (10, 0, 2), although
  // its local position was (-1, 0, 0).
  b->transform().SetParent(nullptr, true);
  EXPECT_TRUE(Approx(b->transform().Position(), {10, 0, 2}));
  EXPECT_EQ(a->transform().ChildCount(), 1);
}

TEST_F(WorldTest, FindByNameAndPath) {
  GameObject* root = world.CreateObject("Window");
  GameObject* panel = world.CreateObject("Panel", &root->transform());
  GameObject* ok = world.CreateObject("btnOk", &panel->transform());
  EXPECT_EQ(root->transform().Find("Panel/btnOk"), &ok->transform());
  EXPECT_EQ(root->transform().Find("Panel/missing"), nullptr);
  EXPECT_EQ(root->transform().Find("btnOk"), nullptr);  // direct children only
  EXPECT_EQ(GameObject::Find("Window/Panel/btnOk"), ok);
  // Unlike the lookup on a transform, which follows a path down from that transform, the global
  // one finds a bare name at any depth.
  EXPECT_EQ(GameObject::Find("btnOk"), ok);
  EXPECT_EQ(ok->Path(), "Window/Panel/btnOk");
  panel->SetActive(false);
  // The global lookup requires the whole chain to be active: btnOk's own flag is still true, but
  // its parent is off.
  EXPECT_EQ(GameObject::Find("Window/Panel/btnOk"), nullptr);
  panel->SetActive(true);
  // Pending destruction hides an object from lookups by name and by path alike.
  GameObject::Destroy(panel);
  EXPECT_EQ(GameObject::Find("btnOk"), nullptr);
  EXPECT_EQ(GameObject::Find("Window/Panel/btnOk"), nullptr);
  EXPECT_EQ(GameObject::Find("Window/Panel"), nullptr);
}

TEST_F(WorldTest, ComponentLookupsInChildrenAndParents) {
  GameObject* root = world.CreateObject("Root");
  GameObject* a = world.CreateObject("A", &root->transform());
  GameObject* a1 = world.CreateObject("A1", &a->transform());
  GameObject* b = world.CreateObject("B", &root->transform());
  auto* ra1 = a1->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  // A1 lies a level deeper than B and is still found first, because A's whole branch is searched
  // before B. A search level by level would return rb.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra1);  // pre-order
  a->SetActive(false);
  // Inactive branches are skipped unless the argument is true. A is off, so A1 below it is passed
  // over as well.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra1);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{ra1, rb}));
  // The search upwards starts at the object itself, and it finds the recorder there even though A1
  // is inactive through its parent.
  EXPECT_EQ(a1->GetComponentInParent<Recorder>(), ra1);
}

// A Start that frees its own component at once, whether Start runs before the first fixed step
// or before the first update: the frame goes on without touching the freed component.
TEST_F(WorldTest, AStartThatFreesItsOwnComponentAtOnceLeavesTheFrameSound) {
  struct Vanishing : Component {
    // This is the overload for a component, so the object and its other component live on. The
    // entry being started disappears while the frame is still walking over the components, and
    // "next" must get its update all the same.
    void Start() override { GameObject::DestroyImmediate(this); }
  };
  for (double dt : {0.05, 0.01}) {
    GameObject* go = world.CreateObject("Vanishing");
    go->AddComponent<Vanishing>();
    auto* next = go->AddComponent<Named>(&trace, "next");
    world.Step(dt);
    EXPECT_EQ(go->GetComponent<Vanishing>(), nullptr);
    EXPECT_EQ(go->GetComponent<Named>(), next);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "next:Update"), trace.end());
    trace.clear();
  }
}

// Lookups by a base class, a final class and an interface a component also implements, on more
// component types than the lookup keeps answers for at once.
class Shape : public Component {};
class Square : public Shape {};
// An interface outside the component hierarchy. The virtual destructor makes it polymorphic, which
// a run-time cast between unrelated bases needs.
struct Labelled {
  virtual ~Labelled() = default;
};
class Circle final : public Shape, public Labelled {};
class Plain : public Component {};
// Each N makes a distinct component type, which is how the test gets forty types without writing
// them out.
template <int N>
class Numbered : public Component {};

// The fold over the comma operator runs from left to right, so the components are attached in the
// order 0, 1, 2 and so on.
template <int... N>
void AddNumbered(GameObject* go, std::integer_sequence<int, N...>) {
  (go->AddComponent<Numbered<N>>(), ...);
}

TEST_F(WorldTest, ComponentLookupsByBaseFinalAndInterfaceTypes) {
  GameObject* go = world.CreateObject("Shapes");
  auto* plain = go->AddComponent<Plain>();
  auto* square = go->AddComponent<Square>();
  auto* circle = go->AddComponent<Circle>();
  GameObject* crowd = world.CreateObject("Crowd");
  AddNumbered(crowd, std::make_integer_sequence<int, 40>{});
  // Attached after the forty numbered ones, so a lookup for Shape or Labelled on this object has
  // to turn down forty other types before it arrives here.
  auto* last = crowd->AddComponent<Circle>();
  for (int round = 0; round < 2; ++round) {  // answers learnt, then answers kept
    EXPECT_EQ(go->GetComponent<Shape>(), square);
    EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{square, circle}));
    EXPECT_EQ(go->GetComponent<Circle>(), circle);
    // Labelled is the second base of Circle and has its own address inside it, so the lookup must
    // return an adjusted pointer. The cast applies the same adjustment to the expected value.
    EXPECT_EQ(go->GetComponent<Labelled>(), static_cast<Labelled*>(circle));
    EXPECT_EQ(go->GetComponent<Plain>(), plain);
    EXPECT_EQ(go->GetComponent<Component>(), plain);
    EXPECT_EQ(go->GetComponent<Numbered<3>>(), nullptr);
    EXPECT_EQ(crowd->GetComponent<Shape>(), last);
    EXPECT_EQ(crowd->GetComponent<Labelled>(), static_cast<Labelled*>(last));
    // Forty numbered components and one Circle.
    EXPECT_EQ(crowd->GetComponents<Component>().size(), 41u);
    EXPECT_NE(crowd->GetComponent<Numbered<39>>(), nullptr);
    EXPECT_EQ(crowd->GetComponent<Plain>(), nullptr);
  }
  GameObject::Destroy(square);  // pending destruction hides it at once
  EXPECT_EQ(go->GetComponent<Shape>(), circle);
}

// ---- Templates ----

class Panel : public Component {
 public:
  int width = 0;
  // A missing width keeps the default of 0. Anything that is not a JSON integer throws, a string
  // as well as a fraction such as 1.5, and Instantiate then reports the failure with "width" as
  // the field.
  void ReadFields(const Json& j) {
    if (auto it = j.find("width"); it != j.end()) {
      if (!it->is_number_integer()) throw FieldError("width", "expected an integer");
      width = it->get<int>();
    }
  }
  // Shared by all panels, since the tests have no pointer to the copies at the time they wake.
  // SetUp has to reset both statics, or counts would carry over from one test to the next.
  static inline int awakes = 0;
  static inline std::vector<std::string> seenChildren;

 protected:
  void Awake() override {
    ++awakes;
    // The whole tree exists before any Awake.
    seenChildren.push_back(gameObject().transform().Find("Inner") ? "inner" : "-");
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test while the global registry stays, so registering the same name
    // again has to be accepted.
    ComponentRegistry::Global().Register<Panel>("TestPanel");
    Panel::awakes = 0;
    Panel::seenChildren.clear();
  }
  World world;
};

// Three objects: Win, Inner and btnOk. Panels sit on Win and btnOk, and because Inner is inactive
// the one on btnOk must not wake.
const char* kWindow = R"({
  "name": "Win", "tag": "UI", "layer": 5,
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [{"type": "TestPanel", "width": 120}],
  "children": [
    {"name": "Inner", "active": false, "children": [{"name": "btnOk", "components": [{"type": "TestPanel"}]}]}
  ]
})";

TEST_F(TemplateTest, InstantiateBuildsTheTreeAndNamesTheCopyClone) {
  TemplateError err;
  auto t = Template::Parse(kWindow, "bundles/ui/Win.json", &err);
  ASSERT_TRUE(t) << err.What();
  GameObject* win = Instantiate(*t);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->Name(), "Win(Clone)");
  EXPECT_EQ(win->Tag(), "UI");
  EXPECT_EQ(win->Layer(), 5);
  EXPECT_TRUE(Approx(win->transform().LocalPosition(), {1, 2, 3}));
  EXPECT_EQ(win->GetComponent<Panel>()->width, 120);
  Transform* ok = win->transform().Find("Inner/btnOk");
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->gameObject().ActiveInHierarchy());
  EXPECT_EQ(Panel::awakes, 1);  // the inactive branch sleeps
  EXPECT_EQ(Panel::seenChildren, (std::vector<std::string>{"inner"}));

  // Copies a live object instead of a template. The suffix is added to the name it has now, which
  // gives two of them, and the field value and the inactive branch are copied too.
  GameObject* again = GameObject::Instantiate(win);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Name(), "Win(Clone)(Clone)");
  EXPECT_EQ(again->GetComponent<Panel>()->width, 120);
  EXPECT_NE(again->transform().Find("Inner/btnOk"), nullptr);
  // Two copies of three objects each.
  EXPECT_EQ(world.ObjectCount(), 6u);
}

TEST_F(TemplateTest, UnknownComponentTypeFailsWithItsPathAndLeavesNothing) {
  const char* bad = R"({"name": "Win", "children": [{"name": "Panel", "children": [
      {"name": "btnOk", "components": [{"type": "NoSuchButton"}]}]}]})";
  auto t = Template::Parse(bad, "bundles/ui/Bad.json", nullptr);
  // Parsing succeeds although the component type is unknown: types are looked up when the template
  // is instantiated, so the error is expected there.
  ASSERT_TRUE(t);
  LogCapture log;
  TemplateError err;
  EXPECT_EQ(Instantiate(*t, nullptr, &err), nullptr);
  EXPECT_EQ(err.file, "bundles/ui/Bad.json");
  EXPECT_EQ(err.objectPath, "Win/Panel/btnOk");
  EXPECT_NE(err.What().find("NoSuchButton"), std::string::npos);
  EXPECT_TRUE(log.Contains("Win/Panel/btnOk"));
  // The failing object is the innermost one, but no part of the tree around it may remain, neither
  // Win nor Panel.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(TemplateTest, MalformedFieldFailsWithTheFieldAndLeavesNothing) {
  const char* bad = R"({"name": "Win", "components": [{"type": "TestPanel"}],
      "children": [{"name": "Row", "components": [{"type": "TestPanel", "width": "wide"}]}]})";
  auto t = Template::Parse(bad, "Bad.json", nullptr);
  ASSERT_TRUE(t);
  LogCapture log;
  TemplateError err;
  EXPECT_EQ(Instantiate(*t, nullptr, &err), nullptr);
  EXPECT_EQ(err.objectPath, "Win/Row");
  EXPECT_EQ(err.field, "width");
  EXPECT_EQ(world.ObjectCount(), 0u);
  // The panel on Win is valid and comes before the malformed one, yet it has not woken. Awake must
  // wait until the whole tree has been built, or a failed copy would already have run hooks.
  EXPECT_EQ(Panel::awakes, 0);
}

TEST_F(TemplateTest, UnparsableTextNamesTheFile) {
  TemplateError err;
  EXPECT_FALSE(Template::Parse("{\"name\": ", "bundles/x.json", &err));
  EXPECT_EQ(err.file, "bundles/x.json");
}

// ---- Scenes ----

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Global().Register<Panel>("TestPanel");
    // The process id and the test's name keep the folders apart when several tests or several runs
    // work at the same time, since TearDown deletes the whole folder.
    dir = std::filesystem::temp_directory_path() /
          ("engine_core_scenes_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "Scenes");
    world.contentDir = dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void WriteScene(const std::string& name, const std::string& json) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and complete before a scene load opens it.
    std::ofstream(dir / "Scenes" / (name + ".json")) << json;
  }
  std::filesystem::path dir;
  // Declared before the world and so destroyed after it, because callbacks handed to the world
  // write into this list.
  Trace done;
  World world;
};

TEST_F(SceneTest, LoadAndUnloadCompleteOnALaterFrame) {
  WriteScene("Map1", R"({"objects": [{"name": "MapRoot", "children": [{"name": "Gate"}]}], "navigation": {"n": 1}})");
  // The call just places a request. No callback runs and no name is listed until the next Step, so
  // a caller must not look for the scene's objects right after it.
  world.Scenes().LoadAdditive("Map1", [&](const std::string& n) { done.push_back("loaded " + n); });
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(world.Scenes().LoadedNames().empty());
  world.Step(0.1);
  EXPECT_EQ(done, (Trace{"loaded Map1"}));
  EXPECT_EQ(world.Scenes().LoadedNames(), (std::vector<std::string>{"Map1"}));
  GameObject* root = GameObject::Find("MapRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "MapRoot");  // scene objects keep their names
  EXPECT_EQ(root->scene(), world.Scenes().Find("Map1"));
  // Top-level parts of the file beside "objects" stay available as raw JSON under their own key.
  EXPECT_EQ(world.Scenes().Find("Map1")->Sections()["navigation"]["n"], 1);
  Ref<GameObject> gate(GameObject::Find("MapRoot/Gate"));
  ASSERT_TRUE(gate);

  // Unloading is a request as well: the scene's objects remain valid until the Step that frees
  // them, which is also the one that reports completion.
  world.Scenes().Unload("Map1", [&](const std::string& n) { done.push_back("unloaded " + n); });
  EXPECT_TRUE(gate);
  world.Step(0.1);
  EXPECT_EQ(done.back(), "unloaded Map1");
  EXPECT_TRUE(world.Scenes().LoadedNames().empty());
  EXPECT_FALSE(gate);
}

TEST_F(SceneTest, FailuresArriveThroughTheFailureCallback) {
  LogCapture log;
  WriteScene("Broken", R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})");
  Trace failed;
  // One callback takes all four failures, and they are expected in the order of the requests: a
  // missing file, an unknown component type, a name that leads out of the scene folder, and an
  // attempt to unload the launcher.
  auto onFail = [&](const std::string& n, const std::string& why) { failed.push_back(n + ": " + why); };
  world.Scenes().LoadAdditive("Nowhere", {}, onFail);
  world.Scenes().LoadAdditive("Broken", {}, onFail);
  world.Scenes().LoadAdditive("../etc", {}, onFail);
  world.Scenes().Unload("Launcher", {}, onFail);
  // Even a request that can be refused from its name alone reports later, so a caller is not
  // called back from inside its own request.
  EXPECT_TRUE(failed.empty());
  world.Step(0.1);
  ASSERT_EQ(failed.size(), 4u);
  EXPECT_NE(failed[0].find("cannot open"), std::string::npos);
  EXPECT_NE(failed[1].find("Missing"), std::string::npos);
  EXPECT_NE(failed[2].find("invalid scene name"), std::string::npos);
  EXPECT_NE(failed[3].find("launcher"), std::string::npos);
  // One more frame, so that objects still waiting to be freed after the failed load of "Broken"
  // would not count, and nothing from the requests turns up late.
  world.Step(0.1);
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_TRUE(world.Scenes().LoadedNames().empty());
}

TEST_F(WorldTest, ClocksFollowTheTimeScaleAndRunFixedSteps) {
  struct FixedCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* f = world.CreateObject("F")->AddComponent<FixedCounter>();
  world.RunFrames(10, 0.1);
  EXPECT_NEAR(world.clock().time, 1.0, 1e-5);
  // Ten frames of 0.1 s make one second, and 50 steps in it mean a fixed step of 0.02 s.
  EXPECT_EQ(f->steps, 50);
  // At scale 0 game time and fixed steps stand still, while the unscaled clock runs on from 1.0 to
  // 2.0.
  world.clock().timeScale = 0;
  world.RunFrames(10, 0.1);
  EXPECT_NEAR(world.clock().time, 1.0, 1e-5);
  EXPECT_NEAR(world.clock().unscaledTime, 2.0, 1e-5);
  EXPECT_EQ(f->steps, 50);
  world.clock().timeScale = 2;
  // At scale 2 a frame of 0.1 s is worth 0.2 s of game time, which holds ten fixed steps and takes
  // the count from 50 to 60.
  world.Step(0.1);
  EXPECT_EQ(f->steps, 60);
  EXPECT_FLOAT_EQ(world.clock().deltaTime, 0.2f);
}

}  // namespace
}  // namespace eng
