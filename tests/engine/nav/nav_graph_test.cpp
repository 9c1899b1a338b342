#include "engine/nav/nav_graph.hpp"

#include <gtest/gtest.h>

#include "nav_test_graph.hpp"

namespace eng {
namespace {

struct PathCase {
  int from, to, mask;
  std::vector<int> expected;
};

TEST(NavGraphTest, ShortestPathsWithinAMask) {
  auto g = test::TwoMaskGraph();
  const PathCase cases[] = {
      {1, 3, 1, {1, 2, 3}},
      {1, 5, 1, {1, 2, 5}},        // the door is on the outdoor graph too
      {4, 3, 1, {4, 5, 2, 3}},     // through the door node, shorter than round the corner
      {5, 7, 2, {5, 6, 7}},
      {7, 5, 2, {7, 6, 5}},
      {1, 7, 3, {1, 2, 3, 8, 7}},  // both graphs: the 3-8 edge joins them
      {1, 7, 1, {}},               // 7 is not outdoors
      {1, 7, 2, {}},               // 1 is not in the facility
      {3, 8, 3, {3, 8}},
      {3, 8, 1, {}},
      {3, 8, 2, {}},
      {1, 9, 1, {}},               // no edge reaches 9
      {2, 2, 1, {2}},
      {1, 99, 1, {}},              // unknown node
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " on mask " << c.mask);
    EXPECT_EQ(g->FindPath(c.from, c.to, c.mask), c.expected);
  }
}

TEST(NavGraphTest, NearestNodeOfAMask) {
  auto g = test::TwoMaskGraph();
  struct Case {
    Vec3 point;
    int mask, expected;
  };
  const Case cases[] = {
      {{1, 0, 1}, 1, 1}, {{10, 0, 19}, 1, 5}, {{10, 0, 19}, 2, 6}, {{10, 0, 19}, 3, 6}, {{100, 0, 100}, 4, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(g->NearestNode(c.point, c.mask), c.expected) << c.point << " mask " << c.mask;
  EXPECT_EQ(NavGraph().NearestNode({0, 0, 0}, 1), -1);
}

TEST(NavGraphTest, EdgesAreUndirectedAndKeptOnce) {
  NavGraph g;
  EXPECT_TRUE(g.AddNode(1, {0, 0, 0}, 1));
  EXPECT_TRUE(g.AddNode(2, {1, 0, 0}, 1));
  EXPECT_FALSE(g.AddNode(1, {5, 0, 0}, 1));
  EXPECT_TRUE(g.AddEdge(1, 2));
  EXPECT_TRUE(g.AddEdge(2, 1));
  EXPECT_FALSE(g.AddEdge(1, 1));
  EXPECT_FALSE(g.AddEdge(1, 3));
  EXPECT_EQ(g.EdgeCount(), 1u);
  EXPECT_EQ(g.FindPath(2, 1, 1), (std::vector<int>{2, 1}));
}

TEST(NavGraphTest, PointPathsJoinTheGraphWhereThePointsAre) {
  auto g = test::TwoMaskGraph();
  // From beside node 1 to the middle of edge 2-3: along the bottom, ending exactly there.
  auto p = g->FindPath({0, 0, 0.5f}, {15, 0, 0.3f}, 1);
  ASSERT_TRUE(p.found);
  EXPECT_TRUE(p.destinationOnGraph);
  ASSERT_EQ(p.corners.size(), 3u);
  EXPECT_EQ(p.corners[0], (Vec3{0, 0, 0}));
  EXPECT_EQ(p.corners[1], (Vec3{10, 0, 0}));
  EXPECT_EQ(p.corners[2], (Vec3{15, 0, 0.3f}));

  // Two points on one edge walk straight.
  p = g->FindPath({11, 0, 0}, {18, 0, 0}, 1);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.corners, (std::vector<Vec3>{{18, 0, 0}}));

  // Points on two edges that meet at node 2 walk round the corner, not across the lawn.
  p = g->FindPath({5, 0, 0}, {10, 0, 5}, 1);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.corners, (std::vector<Vec3>{{10, 0, 0}, {10, 0, 5}}));
  // One of them at the shared node itself: straight along the edge.
  p = g->FindPath({10, 0, 0}, {10, 0, 5}, 1);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.corners, (std::vector<Vec3>{{10, 0, 5}}));

  // A destination far from every outdoor node ends at the nearest one.
  p = g->FindPath({0, 0, 0}, {-5, 0, 30}, 1);
  ASSERT_TRUE(p.found);
  EXPECT_FALSE(p.destinationOnGraph);
  EXPECT_EQ(p.endNodeId, 4);
  EXPECT_EQ(p.corners, (std::vector<Vec3>{{0, 0, 0}, {0, 0, 11}}));

  EXPECT_FALSE(g->FindPath({0, 0, 0}, {30, 0, 30}, 1).found);  // 9 is out of reach
  EXPECT_FALSE(g->FindPath({0, 0, 0}, {1, 0, 1}, 4).found);    // no node of mask 4
}

TEST(NavGraphTest, ReadsTheSceneSection) {
  std::string error;
  auto g = NavGraph::FromJson(Json::parse(R"({"snapDistance": 2.5,
      "nodes": [{"id": 10, "position": [0, 0, 0], "mask": 1}, {"id": 20, "position": [5, 0, 0], "mask": 2}],
      "edges": [[10, 20]]})"),
                              "Scenes/Map1.json", error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->snapDistance, 2.5f);
  EXPECT_EQ(g->NodeCount(), 2u);
  EXPECT_EQ(g->FindNode(20)->position, (Vec3{5, 0, 0}));
  EXPECT_EQ(g->FindNode(20)->mask, 2);
  EXPECT_EQ(g->FindPath(10, 20, 3), (std::vector<int>{10, 20}));
}

TEST(NavGraphTest, MalformedSectionsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"([])", "Scenes/Map1.json: navigation: expected an object"},
      {R"({})", "Scenes/Map1.json: navigation.nodes: expected an array"},
      {R"({"nodes": [{"position": [0, 0, 0], "mask": 1}]})", "navigation.nodes[0]: missing \"id\""},
      {R"({"nodes": [{"id": 1, "position": [0, 0], "mask": 1}]})", "navigation.nodes[0].position: expected an array of 3"},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0], "mask": 0}]})", "navigation.nodes[0].mask: expected a graph mask"},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0]}]})", "navigation.nodes[0]: missing \"mask\""},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0], "mask": 1}, {"id": 1, "position": [1, 0, 0], "mask": 1}]})",
       "navigation.nodes[1].id: node id 1 is used twice"},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0], "mask": 1}], "edges": [[1, 2]]})",
       "navigation.edges[0]: unknown node id 2"},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0], "mask": 1}], "edges": [[1, 1]]})",
       "navigation.edges[0]: an edge joins node 1 to itself"},
      {R"({"nodes": [], "edges": [[1]]})", "navigation.edges[0]: expected a pair of node ids"},
      {R"({"nodes": [], "snapDistance": -1})", "navigation.snapDistance"},
      // Ids beyond an int would wrap onto other nodes' ids.
      {R"({"nodes": [{"id": 4294967297, "position": [0, 0, 0], "mask": 1}]})", "navigation.nodes[0].id: expected an integer"},
      {R"({"nodes": [{"id": 1, "position": [0, 0, 0], "mask": 1}], "edges": [[1, 4294967297]]})",
       "navigation.edges[0]: expected a pair of node ids"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(NavGraph::FromJson(Json::parse(c.json), "Scenes/Map1.json", error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
