// The small two-mask graph the navigation tests walk on: an outdoor square (mask 1), a facility
// (mask 2) behind a door node on both, and a lone outdoor node with no edges.
//
//            6(10,20) -------- 7(21,20)          mask 2
//              |                  |
//   4(0,11) -- 5(10,10) door ---- 8(20,9)        5: mask 3, 8: mask 2
//   |          |                  |
//   1(0,0) --- 2(10,0) -------- 3(20,0)          mask 1            9(30,30) alone
#pragma once
#include <memory>

#include "engine/nav/nav_graph.hpp"

namespace eng::test {

inline std::shared_ptr<NavGraph> TwoMaskGraph() {
  auto g = std::make_shared<NavGraph>();
  g->AddNode(1, {0, 0, 0}, 1);
  g->AddNode(2, {10, 0, 0}, 1);
  g->AddNode(3, {20, 0, 0}, 1);
  g->AddNode(4, {0, 0, 11}, 1);
  g->AddNode(5, {10, 0, 10}, 3);
  g->AddNode(6, {10, 0, 20}, 2);
  g->AddNode(7, {21, 0, 20}, 2);
  g->AddNode(8, {20, 0, 9}, 2);
  g->AddNode(9, {30, 0, 30}, 1);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {1, 4}, {4, 5}, {2, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 3}, {5, 8}})
    g->AddEdge(a, b);
  return g;
}

}  // namespace eng::test
