#include "engine/nav/nav_agent.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/navigation.hpp"
#include "nav_test_graph.hpp"

namespace eng {
namespace {

// Reads the arrival flag in FixedUpdate, the way a student checks it on every physics step.
struct ArrivalWatcher : Component {
  NavAgent* agent = nullptr;
  std::vector<bool> seen;
  void FixedUpdate() override { seen.push_back(agent->ReachedDestination()); }
};

// An agent standing on node 1 of the two-mask graph, walking 10 units per second (0.2 per step).
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Service<NavigationService>().SetGraph("Launcher", test::TwoMaskGraph());
    walker = world.CreateObject("walker");
    agent = walker->AddComponent<NavAgent>();
    agent->speed = 10;
    agent->endDistance = 0.25f;
    agent->rotationSpeed = 0;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02);
  }
  Vec3 Position() const { return walker->transform().Position(); }

  World world;
  GameObject* walker = nullptr;
  NavAgent* agent = nullptr;
};

TEST_F(NavAgentTest, ReachesOnlyWithinTheEndDistanceOfAFoundPath) {
  agent->SetDestination({20, 0, 0});  // 20 units along the bottom edge
  EXPECT_FALSE(agent->ReachedDestination());
  EXPECT_TRUE(agent->PathPending());
  Steps(98);  // 19.6 walked
  EXPECT_FALSE(agent->ReachedDestination());
  EXPECT_NEAR(agent->RemainingDistance(), 0.4f, 1e-3f);
  Steps(1);
  EXPECT_TRUE(agent->ReachedDestination());
  Steps(5);
  EXPECT_TRUE(Approx(Position(), {20, 0, 0}));  // it still walks onto the point itself
  EXPECT_TRUE(agent->ReachedDestination());
}

TEST_F(NavAgentTest, ANewDestinationClearsReachedAtOnce) {
  agent->SetDestination({10, 0, 0});
  Steps(60);
  ASSERT_TRUE(agent->ReachedDestination());
  agent->SetDestination({20, 0, 0});
  EXPECT_FALSE(agent->ReachedDestination());
  Steps(1);
  EXPECT_FALSE(agent->ReachedDestination());
  // Searching again for the same destination also starts a new arrival.
  Steps(60);
  ASSERT_TRUE(agent->ReachedDestination());
  agent->SearchPath();
  EXPECT_FALSE(agent->ReachedDestination());
  Steps(1);
  EXPECT_TRUE(agent->ReachedDestination());
}

TEST_F(NavAgentTest, ADestinationWhereItStandsArrivesOnTheNextStep) {
  auto* watcher = walker->AddComponent<ArrivalWatcher>();
  watcher->agent = agent;
  agent->SetDestination({0, 0, 0});
  EXPECT_FALSE(agent->ReachedDestination());
  Steps(1);
  EXPECT_TRUE(agent->ReachedDestination());
  Steps(1);
  // FixedUpdate runs before the agents move: it sees the arrival one step later.
  EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true}));
}

TEST_F(NavAgentTest, SwitchingOffDropsThePathAndTheFlag) {
  struct Way {
    const char* label;
    std::function<void(bool on)> set;
  };
  const Way ways[] = {
      {"agent disabled", [&](bool on) { agent->SetEnabled(on); }},
      {"object inactive", [&](bool on) { walker->SetActive(on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    agent->Warp({0, 0, 0});
    agent->SetDestination({10, 0, 0});
    Steps(60);
    ASSERT_TRUE(agent->ReachedDestination());
    way.set(false);
    EXPECT_FALSE(agent->ReachedDestination());
    EXPECT_FALSE(agent->HasPath());

    // Off in the middle of a walk: it stays where it is.
    way.set(true);
    agent->SetDestination({20, 0, 0});
    Steps(10);
    Vec3 stopped = Position();
    way.set(false);
    Steps(10);
    EXPECT_EQ(Position(), stopped);
    EXPECT_FALSE(agent->ReachedDestination());
    // On again: a new search towards the same destination, and the walk goes on.
    way.set(true);
    EXPECT_FALSE(agent->ReachedDestination());
    Steps(60);
    EXPECT_TRUE(agent->ReachedDestination());
    EXPECT_TRUE(Approx(Position(), {20, 0, 0}));
  }
}

TEST_F(NavAgentTest, StaysOnItsGraphMask) {
  // Outdoors to a point on the facility's back edge 6-7: that is no outdoor place, so the walk
  // ends at the nearest outdoor node, the door, and says so once.
  LogCapture log;
  agent->SetDestination({16, 0, 20});
  Steps(200);
  EXPECT_TRUE(agent->ReachedDestination());
  EXPECT_TRUE(Approx(Position(), {10, 0, 10}));
  EXPECT_EQ(log.Count("off graph mask 1"), 1u);
  agent->SearchPath();
  Steps(2);
  agent->SetDestination({16, 0, 20});
  Steps(2);
  EXPECT_EQ(log.Count("off graph mask 1"), 1u);

  // Inside, on the facility graph, it goes all the way.
  agent->graphMask = 2;
  agent->SearchPath();
  Steps(200);
  EXPECT_TRUE(agent->ReachedDestination());
  EXPECT_TRUE(Approx(Position(), {16, 0, 20}));
  EXPECT_EQ(agent->Corners(), (std::vector<Vec3>{{10, 0, 10}, {10, 0, 20}, {16, 0, 20}}));
}

TEST_F(NavAgentTest, NoPathMeansNoArrival) {
  LogCapture log;
  agent->SetDestination({30, 0, 30});  // the lone node
  Steps(100);
  EXPECT_FALSE(agent->ReachedDestination());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(Position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(log.Count("no path on graph mask 1"), 1u);

  GameObject* stray = world.CreateObject("stray");
  world.Service<NavigationService>().SetGraph("Launcher", nullptr);
  auto* lost = stray->AddComponent<NavAgent>();
  lost->SetDestination({1, 0, 0});
  Steps(3);
  EXPECT_FALSE(lost->ReachedDestination());
  EXPECT_EQ(log.Count("has no navigation graph"), 1u);
}

TEST_F(NavAgentTest, WarpStartsTheWalkAgainFromTheNewPlace) {
  agent->SetDestination({20, 0, 0});
  Steps(10);
  agent->Warp({20, 0, 0.1f});
  EXPECT_EQ(Position(), (Vec3{20, 0, 0.1f}));
  EXPECT_FALSE(agent->ReachedDestination());
  Steps(1);
  EXPECT_TRUE(agent->ReachedDestination());
}

TEST_F(NavAgentTest, TurnsToFaceItsWalkAtItsTurnSpeed) {
  agent->SetDestination({0, 0, 11});  // straight up the left edge (+z)
  agent->rotationSpeed = 90;
  walker->transform().SetEulerAngles({0, 90, 0});  // facing +x
  Steps(25);  // half a second: 45 degrees turned
  EXPECT_NEAR(walker->transform().EulerAngles().y, 45, 0.5f);
  Steps(40);
  EXPECT_TRUE(Approx(walker->transform().Forward(), {0, 0, 1}, 1e-3f));
  EXPECT_TRUE(agent->ReachedDestination());

  agent->rotationSpeed = 0;
  agent->SetDestination({10, 0, 10});
  Steps(2);
  EXPECT_TRUE(Approx(walker->transform().Forward(), Vec3{10, 0, -1}.Normalized(), 1e-3f));
}

// Settled on a straight leg, the walker is turned by something else (a script, a parent's turn):
// the next step faces it along its walk again, at once or at its turn speed.
TEST_F(NavAgentTest, AWalkerTurnedAsideOnAStraightLegFacesItsWalkAgain) {
  for (float speed : {0.0f, 180.0f}) {
    SCOPED_TRACE(speed);
    walker->transform().SetPosition({0, 0, 0});
    walker->transform().SetEulerAngles({0, 0, 0});
    agent->rotationSpeed = speed;
    agent->SetDestination({20, 0, 0});  // along +x
    Steps(60);
    ASSERT_TRUE(Approx(walker->transform().Forward(), {1, 0, 0}, 1e-3f));
    walker->transform().SetEulerAngles({0, 0, 0});  // facing +z, the walk unchanged
    Steps(1);
    if (speed == 0) {
      EXPECT_TRUE(Approx(walker->transform().Forward(), {1, 0, 0}, 1e-3f));
    } else {
      EXPECT_NEAR(walker->transform().EulerAngles().y, 3.6f, 0.05f);  // 180 degrees a second, one step
    }
    Steps(60);
    EXPECT_TRUE(Approx(walker->transform().Forward(), {1, 0, 0}, 1e-3f));
  }
}

// On one physics step a hook destroys walkers at once and later, and turns one off.
struct WalkerCull : Component {
  std::vector<GameObject*> now, later;
  NavAgent* off = nullptr;
  bool done = false;
  void FixedUpdate() override {
    if (done) return;
    done = true;
    for (GameObject* go : now) GameObject::DestroyImmediate(go);
    for (GameObject* go : later) GameObject::Destroy(go);
    off->SetEnabled(false);
  }
};

TEST_F(NavAgentTest, WalkersDestroyedDuringAStepLeaveTheOthersWalking) {
  std::vector<GameObject*> walkers;
  for (int i = 0; i < 6; ++i) {
    GameObject* go = world.CreateObject("w" + std::to_string(i));
    auto* a = go->AddComponent<NavAgent>();
    a->speed = 10;
    a->SetDestination({20, 0, 0});
    walkers.push_back(go);
  }
  auto& nav = world.Service<NavigationService>();
  EXPECT_EQ(nav.AgentCount(), 7u);
  Steps(5);
  auto* cull = world.CreateObject("cull")->AddComponent<WalkerCull>();
  cull->now = {walkers[1], walkers[4]};
  cull->later = {walkers[2]};
  cull->off = walkers[5]->GetComponent<NavAgent>();
  Steps(1);  // w2 walked that step and was freed at the end of the frame
  EXPECT_EQ(nav.AgentCount(), 3u);  // this test's agent, w0 and w3
  Steps(150);
  for (int i : {0, 3}) {
    EXPECT_TRUE(walkers[i]->GetComponent<NavAgent>()->ReachedDestination()) << i;
    EXPECT_TRUE(Approx(walkers[i]->transform().Position(), {20, 0, 0})) << i;
  }
  EXPECT_FALSE(walkers[5]->GetComponent<NavAgent>()->ReachedDestination());
}

TEST_F(NavAgentTest, SpeedChangesTakeEffectAtOnce) {
  agent->SetDestination({20, 0, 0});
  Steps(10);
  EXPECT_NEAR(Position().x, 2, 1e-3f);
  agent->speed = 5;
  Steps(10);
  EXPECT_NEAR(Position().x, 3, 1e-3f);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(NavAgentTest, AFailedSearchIsReportedUntilTheNextSearch) {
  LogCapture log;
  agent->graphMask = 8;  // no node carries it
  agent->SetDestination({20, 0, 0});
  EXPECT_FALSE(agent->PathFailed()) << "nothing searched yet";
  Steps(1);
  EXPECT_TRUE(agent->PathFailed());
  EXPECT_FALSE(agent->ReachedDestination());
  agent->graphMask = 1;
  agent->SearchPath();
  EXPECT_FALSE(agent->PathFailed());
  Steps(1);
  EXPECT_FALSE(agent->PathFailed());
  agent->graphMask = 8;
  agent->SearchPath();
  Steps(1);
  ASSERT_TRUE(agent->PathFailed());
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->PathFailed()) << "switching off drops the failure with the path";
}

}  // namespace
}  // namespace eng
