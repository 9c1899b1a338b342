/*
 * Writes small scene files into a temporary content folder, loads them through the world, and
 * checks what navigation data comes out of them. A scene's navigation section becomes a graph kept
 * under the scene's name until the scene is unloaded, and NavAgent components take their fields
 * from the same file. A test must write its scene before calling Load, which requests the load and
 * runs one step so it can complete. The last two tests feed in bad data and read the outcome from
 * the captured log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navigation.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A content folder of its own per test, with the scenes written into it.
class NavSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNavComponents();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    content = fs::path(testing::TempDir()) / ("nav-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(content);
    fs::create_directories(content / "Scenes");
    world.contentDir = content;
  }
  void TearDown() override {
    // With an error code, a failed delete does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(content, ec);
  }
  void WriteScene(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(content / "Scenes" / (name + ".json"), std::ios::binary) << text;
  }
  // Returns whether the completion callback ran within one step; a scene that is refused leaves it
  // false.
  bool Load(const std::string& name) {
    bool done = false;
    world.Scenes().LoadAdditive(name, [&](const std::string&) { done = true; });
    world.Step(0.02);
    return done;
  }

  fs::path content;
  World world;
};

TEST_F(NavSceneTest, TheSceneBringsItsGraphAndItsAgentsWalkOnIt) {
  WriteScene("Campus", R"({
    "objects": [{"name": "Students", "children": [
      {"name": "s1", "transform": {"position": [0, 0, 0]},
       "components": [{"type": "NavAgent", "speed": 10, "endDistance": 0.1, "graphMask": 2}]}]}],
    "navigation": {
      "nodes": [{"id": 1, "position": [0, 0, 0], "mask": 3}, {"id": 2, "position": [10, 0, 0], "mask": 2},
                {"id": 3, "position": [10, 0, 10], "mask": 2}],
      "edges": [[1, 2], [2, 3]]}})");
  ASSERT_TRUE(Load("Campus"));
  auto& nav = world.Service<NavigationService>();
  ASSERT_NE(nav.Graph("Campus"), nullptr);
  EXPECT_EQ(nav.Graph("Campus")->NodeCount(), 3u);

  GameObject* s1 = world.Find("Students/s1");
  ASSERT_NE(s1, nullptr);
  auto* agent = s1->GetComponent<NavAgent>();
  EXPECT_EQ(agent->speed, 10);
  EXPECT_EQ(agent->graphMask, 2);
  // Node 1 has mask 3, which includes the agent's bit 2, so the walk can start there and follow
  // 1-2-3.
  agent->SetDestination({10, 0, 10});
  world.RunFrames(10, 0.2);  // 2 s: 20 units of walking
  EXPECT_TRUE(agent->ReachedDestination());
  EXPECT_TRUE(Approx(s1->transform().Position(), {10, 0, 10}));

  world.Scenes().Unload("Campus");
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(nav.Graph("Campus"), nullptr);
}

TEST_F(NavSceneTest, AMalformedSectionIsReportedWithTheFileAndLeavesNoGraph) {
  WriteScene("Broken", R"({"objects": [], "navigation": {"nodes": [{"id": 1, "position": [0, 0], "mask": 1}]}})");
  // A graph left from an earlier load of that name (unloaded and loaded again in one frame).
  world.Service<NavigationService>().SetGraph("Broken", std::make_shared<NavGraph>());
  LogCapture log;
  EXPECT_TRUE(Load("Broken"));  // the scene itself still loads
  EXPECT_TRUE(log.Contains("Scenes/Broken.json: navigation.nodes[0].position"));
  // The failed parse must also clear the graph set above, or agents would walk on stale data.
  EXPECT_EQ(world.Service<NavigationService>().Graph("Broken"), nullptr);
}

TEST_F(NavSceneTest, AgentFieldsAreChecked) {
  WriteScene("BadAgent", R"({"objects": [{"name": "a", "components": [{"type": "NavAgent", "graphMask": 0}]}]})");
  LogCapture log;
  // Unlike a malformed navigation section, a bad component field stops the scene from loading.
  EXPECT_FALSE(Load("BadAgent"));
  EXPECT_TRUE(log.Contains("graphMask"));
}

}  // namespace
}  // namespace eng
