// The small framework pieces behind the procedures: the state machine, events, configuration
// text and the scene component's refusals.
#include <gtest/gtest.h>

#include "framework/startup/game_entry_config.hpp"
#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/game_entry_scene.hpp"
#include "framework/startup/procedure_fsm.hpp"
#include "framework/startup_fixture.hpp"

namespace GF::test {
namespace {

// One log shared by the states. It has to outlive the state machine, whose destruction still adds
// an entry.
struct Trace {
  std::vector<std::string> calls;
};

// The number makes each instance a type of its own, which matters because the machine finds its
// procedures by type. It also picks the name.
template <int N>
class Step final : public ProcedureBase {
 public:
  explicit Step(Trace& t) : trace(t) {}
  const char* Name() const override { return names[N]; }
  Trace& trace;
  // Optional hook, run from OnUpdate; an empty one is skipped.
  std::function<void(ProcedureFsm&)> onUpdate;
  static constexpr const char* names[] = {"A", "B"};

 protected:
  void OnInit(ProcedureFsm&) override { trace.calls.push_back(std::string("init ") + Name()); }
  void OnEnter(ProcedureFsm&) override { trace.calls.push_back(std::string("enter ") + Name()); }
  void OnUpdate(ProcedureFsm& fsm, float, float) override {
    // Logged before the hook runs, so that a change made by the hook appears after its update.
    trace.calls.push_back(std::string("update ") + Name());
    if (onUpdate) onUpdate(fsm);
  }
  void OnLeave(ProcedureFsm&, bool shutdown) override {
    // The flag tells a change of state from the end of the machine, and the log keeps the two
    // apart.
    trace.calls.push_back(std::string(shutdown ? "shutdown " : "leave ") + Name());
  }
};

TEST(ProcedureFsmTest, EntersUpdatesLeavesAndSharesVariables) {
  Trace trace;
  std::vector<std::string> observed;
  {
    // The inner scope destroys the machine before the log is checked, so "shutdown B" is included.
    ProcedureFsm fsm;
    // The machine owns the procedure from here on; the reference only serves to set the hook.
    auto& a = fsm.Add(std::make_unique<Step<0>>(trace));
    fsm.Add(std::make_unique<Step<1>>(trace));
    fsm.SetChangeObserver([&](const ProcedureBase* from, const ProcedureBase& to) {
      // The first start has no previous procedure, so the pointer is null and "-" is noted.
      observed.push_back(std::string(from ? from->Name() : "-") + ">" + to.Name());
    });
    a.onUpdate = [](ProcedureFsm& f) {
      f.SetInt("NextSceneId", 5);
      // The change happens at once, inside A's update: A leaves and B enters before Update
      // returns. B is not updated in that round, so its first update needs the next call.
      f.ChangeState<Step<1>>();
    };
    EXPECT_FALSE(fsm.IsRunning());
    fsm.Update(0.1f, 0.1f);  // not started: nothing
    ASSERT_TRUE(fsm.Start<Step<0>>());
    // A running machine refuses a second start by returning false and stays in A.
    EXPECT_FALSE(fsm.Start<Step<1>>());
    fsm.Update(0.1f, 0.1f);
    EXPECT_TRUE(fsm.CurrentIs<Step<1>>());
    EXPECT_EQ(fsm.GetInt("NextSceneId"), 5);
    // A missing variable yields no value, which keeps it apart from a stored 0.
    EXPECT_EQ(fsm.GetInt("Missing"), std::nullopt);
    fsm.Update(0.1f, 0.1f);
  }
  EXPECT_EQ(trace.calls, (std::vector<std::string>{"init A", "init B", "enter A", "update A", "leave A", "enter B",
                                                   "update B", "shutdown B"}));
  EXPECT_EQ(observed, (std::vector<std::string>{"->A", "A>B"}));
}

TEST(ProcedureFsmTest, AProcedureMayBeAddedOnlyOnce) {
  Trace trace;
  ProcedureFsm fsm;
  fsm.Add(std::make_unique<Step<0>>(trace));
  EXPECT_THROW(fsm.Add(std::make_unique<Step<0>>(trace)), std::invalid_argument);
  // The refused duplicate leaves the first procedure in place, so the machine can still start.
  ASSERT_TRUE(fsm.Start<Step<0>>());
  // B was never added, and changing to an unknown procedure throws instead of being ignored.
  EXPECT_THROW(fsm.ChangeState<Step<1>>(), std::logic_error);
}

struct Ping {
  int value = 0;
};
struct Pong {};

TEST_F(StartupTest, EventsReachSubscribersOfTheirTypeInOrder) {
  auto* events = eng::GameObject::Create("Events")->AddComponent<EventComponent>();
  std::vector<std::string> calls;
  // Declared ahead because the first handler captures it by reference, before the second
  // subscription exists. It gets its real value before anything is fired.
  EventComponent::Token second = 0;
  events->Subscribe<Ping>([&](const Ping& p) {
    calls.push_back("first " + std::to_string(p.value));
    events->Unsubscribe(second);  // removed during the fire: not called
  });
  second = events->Subscribe<Ping>([&](const Ping&) { calls.push_back("second"); });
  events->Subscribe<Pong>([&](const Pong&) { calls.push_back("pong"); });
  events->Subscribe<Ping>([&](const Ping&) { calls.push_back("third"); });
  // The Pong subscriber stays silent because delivery goes by the event's type. Removing the
  // second subscriber midway must not make the loop skip the third.
  events->Fire(Ping{7});
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "third"}));
}

TEST(ConfigComponentTest, ParsesNameValueRowsAndNamesTheBadLine) {
  std::map<std::string, std::string> values;
  std::string error;
  // A row is a tab, the name, a tab and the value. Rows starting with "#" and empty lines are
  // skipped, and a carriage return at the end does not become part of the value.
  ASSERT_TRUE(ConfigComponent::Parse("#\tcomment\n\tGame.Id\tds\r\n\n\tSpeed\t2\n", values, error)) << error;
  EXPECT_EQ(values.at("Game.Id"), "ds");
  EXPECT_EQ(values.at("Speed"), "2");
  values.clear();
  EXPECT_FALSE(ConfigComponent::Parse("\tA\t1\nbroken\n", values, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  // Emptied before each parse, since a name left from the failed one could count as a duplicate.
  values.clear();
  EXPECT_FALSE(ConfigComponent::Parse("\tA\t1\n\tA\t2\n", values, error));
  EXPECT_NE(error.find("appears twice"), std::string::npos) << error;
  EXPECT_EQ(ConfigComponent::ContentPathOf("Assets/GameMain/Configs/DefaultConfig.txt"), "Configs/DefaultConfig.txt");
}

TEST_F(StartupTest, TheSceneComponentRefusesBadNamesAndDoubleLoads) {
  auto* go = eng::GameObject::Create("Framework");
  auto* events = go->AddComponent<EventComponent>();
  auto* scenes = go->AddComponent<SceneComponent>();
  scenes->SetEventComponent(events);
  std::vector<std::string> failures, loaded;
  // Subscribed before any load, because refusals are reported during the LoadScene call itself.
  events->Subscribe<LoadSceneFailureEventArgs>([&](const auto& e) { failures.push_back(e.errorMessage); });
  events->Subscribe<LoadSceneSuccessEventArgs>([&](const auto& e) { loaded.push_back(e.sceneAssetName); });
  EXPECT_EQ(SceneComponent::SceneNameOf("Assets/GameMain/Scenes/Map1.json"), "Map1");
  // The prefix alone is not enough: a name that climbs out of the scene folder is refused.
  EXPECT_EQ(SceneComponent::SceneNameOf("Assets/GameMain/Scenes/../x.json"), std::nullopt);
  EXPECT_EQ(SceneComponent::SceneNameOf("Scenes/Map1.json"), std::nullopt);

  scenes->LoadScene("Scenes/Map1.json");
  scenes->LoadScene("Assets/GameMain/Scenes/Temp.json");
  scenes->LoadScene("Assets/GameMain/Scenes/Temp.json");  // already loading
  // One failure is the wrong folder, the other the second request for Temp. The first request for
  // Temp goes on undisturbed.
  EXPECT_EQ(failures.size(), 2u);
  EXPECT_TRUE(loaded.empty());  // results come on a later frame
  world_->Step(kFrame);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Assets/GameMain/Scenes/Temp.json"}));
  EXPECT_TRUE(scenes->SceneIsLoaded("Assets/GameMain/Scenes/Temp.json"));
  scenes->UnloadScene("Assets/GameMain/Scenes/Temp.json");
  // The name leaves the list at once, but the scene itself is only gone after the next frame.
  EXPECT_TRUE(scenes->GetLoadedSceneAssetNames().empty());
  world_->Step(kFrame);
  EXPECT_TRUE(LoadedScenes().empty());
}

}  // namespace
}  // namespace GF::test
