// A throw out of a component's hook: caught at that component, logged once, the component
// disabled, the frame goes on; in strict mode (every test program) the running test fails.
#include "engine/core/error_policy.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

// Throws "boom" from the hook it is told to, every time that hook runs.
class Faulty : public Component {
 public:
  // Compared with the hook names below; while it is empty, nothing throws.
  std::string throwIn;
  int updates = 0, disables = 0;

  // Sets up the faults that come from scheduled work instead of an overridden hook. It branches on
  // throwIn, so that must be set first; for a name such as "Update" it does nothing, and the hook
  // itself throws later.
  void Arm() {
    if (throwIn == "routine") StartCoroutine("Blink", Blink());
    if (throwIn == "Invoke") Invoke("Later", 0.05, [] { throw std::runtime_error("boom"); });
    if (throwIn == "InvokeRepeating") InvokeRepeating("Tick", 0.05, 0.05, [] { throw std::runtime_error("boom"); });
    if (throwIn == "tween")
      Tweens::Value(0.f, 1.f, 0.1f, [](float) {}).SetLink(this).OnComplete([] { throw std::runtime_error("boom"); });
    // Passing this as the owner ties the call to the component, so a fault in it can be reported
    // against Faulty and disable it.
    if (throwIn == "delayed call") DelayRealtime(0.05, [] { throw std::runtime_error("boom"); }, this);
  }

 protected:
  void Start() override { Throw("Start"); }
  void Update() override {
    ++updates;
    Throw("Update");
  }
  void FixedUpdate() override { Throw("FixedUpdate"); }
  void LateUpdate() override { Throw("LateUpdate"); }
  void OnDisable() override { ++disables; }

 private:
  void Throw(const char* hook) {
    if (throwIn == hook) throw std::runtime_error("boom");
  }
  Routine Blink() {
    // A coroutine's body can run as soon as it is started. Waiting a frame moves the throw out of
    // Arm, which runs during SetUp, and into a frame that the test is watching.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

// A bystander whose count shows that frames kept reaching other components after a fault.
class Counter : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Collects error lines for as long as it lives and drops those of other levels. The sink holds
// this object's address, so the object must stay where it is; lines is declared before saved so
// that it exists when the sink is installed, and the destructor puts the old sink back before the
// list goes.
struct ErrorLines {
  std::vector<std::string> lines;
  Log::Sink saved = Log::SetSink([this](LogLevel level, std::string_view t) {
    if (level == LogLevel::Error) lines.emplace_back(t);
  });
  ~ErrorLines() { Log::SetSink(std::move(saved)); }
};

struct HookCase {
  const char* hook;    // where Faulty throws
  const char* logged;  // how the fault names it
};

class ErrorPolicyTest : public ::testing::TestWithParam<HookCase> {
 protected:
  World world;
  GameObject* parent = world.CreateObject("Board");
  // Sitting under "Board" makes the object's path 'Board/Piece', which the logged line has to show
  // in full.
  GameObject* go = world.CreateObject("Piece", &parent->transform());
  Faulty* faulty = nullptr;
  Counter* after = world.CreateObject("After")->AddComponent<Counter>();  // later in update order

  void SetUp() override {
    // Made after "After", so its Update runs last and the others' hooks are seen to go on.
    faulty = go->AddComponent<Faulty>();
    // No frame has run yet, so even Start sees the name. Arm reads it too and must come after.
    faulty->throwIn = GetParam().hook;
    faulty->Arm();
  }
};

TEST_P(ErrorPolicyTest, OutsideStrictModeTheComponentIsDisabledOnceAndTheGameGoesOn) {
  NonStrictScope lenient;
  EXPECT_FALSE(ErrorPolicy::Strict());
  ErrorLines errors;
  // Ten frames cover 0.5 s, enough for the calls due at 0.05 s and the tween that ends at 0.1 s. A
  // repeating call would come due many times in that span, so a single line also shows that the
  // fault stopped it.
  world.RunFrames(10, 0.05);
  ASSERT_EQ(errors.lines.size(), 1u) << "logged once, at error level";
  const std::string& line = errors.lines[0];
  // For the Update case the line must hold 'Board/Piece', Faulty.Update and the "threw: boom"
  // ending. Each part is searched for separately, so a failure names the one that is missing.
  for (std::string part : {std::string("'Board/Piece' "), "Faulty." + std::string(GetParam().logged),
                           std::string(" threw: boom; the component is disabled")})
    EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
  EXPECT_FALSE(faulty->Enabled());
  EXPECT_TRUE(faulty->Faulted());
  EXPECT_EQ(faulty->disables, 1);
  EXPECT_EQ(after->updates, 10) << "every frame went on";
  // A fault also ends the component's pending calls, unlike a plain SetEnabled(false), under which
  // an Invoke keeps running.
  EXPECT_FALSE(faulty->IsInvoking("Tick"));

  // Enabling it again clears the fault: it runs (and here fails) once more.
  faulty->SetEnabled(true);
  EXPECT_FALSE(faulty->Faulted());
}

TEST_P(ErrorPolicyTest, InStrictModeTheFaultFailsTheRunningTest) {
  EXPECT_TRUE(ErrorPolicy::Strict()) << "the shared test environment turns strict mode on";
  // The macro intercepts the failure that strict mode raises, so this test passes only if the
  // frames produce exactly one non-fatal failure with this text. A second report of the same fault
  // would break it.
  EXPECT_NONFATAL_FAILURE(world.RunFrames(10, 0.05), "Faulty." + std::string(GetParam().logged) + " threw: boom");
  EXPECT_FALSE(faulty->Enabled()) << "strict mode handles the fault the same way besides";
  EXPECT_EQ(after->updates, 10);
}

INSTANTIATE_TEST_SUITE_P(Hooks, ErrorPolicyTest,
                         ::testing::Values(HookCase{"Start", "Start"}, HookCase{"Update", "Update"},
                                           HookCase{"FixedUpdate", "FixedUpdate"}, HookCase{"LateUpdate", "LateUpdate"},
                                           HookCase{"routine", "routine 'Blink'"}, HookCase{"Invoke", "Invoke 'Later'"},
                                           HookCase{"InvokeRepeating", "Invoke 'Tick'"}, HookCase{"tween", "tween"},
                                           HookCase{"delayed call", "delayed call"}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "delayed
                           // call" becomes "delayed_call".
                           std::string name = info.param.hook;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(ErrorPolicy, WorkOfNoComponentIsLoggedAndDroppedAndTheScopeRestoresStrictMode) {
  World world;
  GameObject* go = world.CreateObject("Lamp");
  int later = 0;
  {
    NonStrictScope lenient;
    ErrorLines errors;
    // All three calls are due within the first frame of 0.05 s. The first has no owner and the
    // second has a game object, which the log can name but which offers no component to disable;
    // in both cases just the call is dropped.
    DelayRealtime(0.01, [] { throw std::runtime_error("unowned"); });
    DelayRealtime(0.01, [] { throw std::runtime_error("object's"); }, go);
    DelayRealtime(0.01, [&] { ++later; });
    world.RunFrames(3, 0.05);
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], "delayed call threw: unowned; the call is dropped");
    EXPECT_EQ(errors.lines[1], "'Lamp' delayed call threw: object's; the call is dropped");
    EXPECT_EQ(later, 1) << "the calls after them still ran";
  }
  // The inner block has ended by now, and with it the lenient scope.
  EXPECT_TRUE(ErrorPolicy::Strict());
}

TEST(ErrorPolicy, AFaultInsideAnotherComponentsHookStopsAtTheFaultyOne) {
  // Caller's Update calls into Callee, whose routine starts and throws at once: only Callee faults.
  struct Callee : Component {
    Routine Fail() {
      throw std::logic_error("inner");
      // Never reached, but its presence makes the function a coroutine. Without it, calling Fail()
      // would throw directly in the caller's Update, before StartCoroutine had a component to
      // blame.
      co_return;
    }
  };
  struct Caller : Component {
    Callee* callee = nullptr;
    int updates = 0;
    void Update() override {
      ++updates;
      callee->StartCoroutine(callee->Fail());
    }
  };
  World world;
  auto* caller = world.CreateObject("Caller")->AddComponent<Caller>();
  caller->callee = world.CreateObject("Callee")->AddComponent<Callee>();
  NonStrictScope lenient;
  LogCapture log;
  world.RunFrames(2);
  EXPECT_TRUE(caller->Enabled());
  // The second update shows that StartCoroutine returned normally to the caller after the fault.
  // It also starts the failing routine again, which is why the single logged line below proves
  // something.
  EXPECT_EQ(caller->updates, 2);
  EXPECT_FALSE(caller->callee->Enabled());
  EXPECT_EQ(log.Count("Callee.routine threw: inner"), 1u) << "a faulted component's later faults are not news";
}

// A hook that frees its own component at once and then throws: the fault names no component
// (there is none left to disable) and nothing reads the freed one (the test build checks memory).
TEST(ErrorPolicy, AHookThatFreedItsOwnComponentAndThrewIsReportedWithoutIt) {
  struct SelfFreeing : Component {
    bool wholeObject = false;
    // After either call the component's memory is gone, so the throw must not touch a member, and
    // whatever catches it cannot ask the component for its name.
    void Update() override {
      if (wholeObject)
        GameObject::DestroyImmediate(&gameObject());
      else
        GameObject::DestroyImmediate(this);
      throw std::runtime_error("gone");
    }
  };
  struct Outer : Component {
    Component* inner = nullptr;
    int updates = 0;
    void Update() override {
      ++updates;
      // The pointer is cleared before the guarded call, so the second frame skips it. The guard is
      // given the inner component, and the lambda throws in its name although Counter's own Update
      // never does.
      if (inner) GuardComponentCall(*std::exchange(inner, nullptr), "Update", {}, [] { throw std::runtime_error("x"); });
    }
  };
  for (bool wholeObject : {false, true}) {
    World world;
    GameObject* go = world.CreateObject("Self");
    go->AddComponent<SelfFreeing>()->wholeObject = wholeObject;
    auto* after = world.CreateObject("After")->AddComponent<Counter>();
    NonStrictScope lenient;
    ErrorLines errors;
    world.RunFrames(3);
    // Three frames yield one line because the component no longer exists after the first.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "Update threw: gone; the call is dropped");
    EXPECT_EQ(after->updates, 3);
  }
  // Frames nest: a fault inside another component's hook still finds its own component.
  World world;
  auto* outer = world.CreateObject("Outer")->AddComponent<Outer>();
  auto* inner = world.CreateObject("Inner")->AddComponent<Counter>();
  outer->inner = inner;
  NonStrictScope lenient;
  ErrorLines errors;
  world.RunFrames(2);
  ASSERT_EQ(errors.lines.size(), 1u);
  // A result of 0 from rfind with start 0 means the line begins with this text, so the fault is
  // charged to the inner object and not to the outer one whose hook was running.
  EXPECT_EQ(errors.lines[0].rfind("'Inner' ", 0), 0u) << errors.lines[0];
  EXPECT_NE(errors.lines[0].find("Counter.Update threw: x; the component is disabled"), std::string::npos);
  EXPECT_TRUE(outer->Enabled());
  EXPECT_FALSE(inner->Enabled());
}

}  // namespace
}  // namespace eng
