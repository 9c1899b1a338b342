// A scene's waypoint graph: nodes with positions and graph masks joined by undirected edges,
// with A* shortest paths over the nodes of a mask and the nearest node of a mask.
//
// A node belongs to a mask when their bits meet (node mask 3 is on graphs 1 and 2); an edge is
// usable when both its ends are. Points away from the nodes join the graph at the nearest node,
// or along an edge they lie on: a point within snapDistance of either counts as on the graph.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

struct NavNode {
  int id = 0;
  Vec3 position;
  int mask = 1;
};

class NavGraph {
 public:
  float snapDistance = 1.0f;

  // False when the id is taken.
  bool AddNode(int id, Vec3 position, int mask);
  // False when an id is unknown or both are the same; a repeated edge is kept once.
  bool AddEdge(int idA, int idB);
  size_t NodeCount() const { return nodes_.size(); }
  size_t EdgeCount() const { return edges_.size(); }
  const NavNode* FindNode(int id) const;

  // Node ids from one node to another along the shortest path over nodes of the mask, both ends
  // included; empty when either end is unknown or not in the mask, or no path joins them.
  std::vector<int> FindPath(int fromId, int toId, int mask) const;
  // The id of the nearest node of the mask, or -1 when the mask has none.
  int NearestNode(Vec3 point, int mask) const;

  struct PointPath {
    bool found = false;
    // False when the destination is too far from the graph: the path then ends at its nearest node.
    bool destinationOnGraph = false;
    int endNodeId = -1;          // the node the path ends at or leaves the graph from
    std::vector<Vec3> corners;   // points to walk through, in order (the start point excluded)
  };
  // A walk from one point to another over the nodes of the mask.
  PointPath FindPath(Vec3 from, Vec3 to, int mask) const;

  // Reads {"snapDistance"?, "nodes": [{"id", "position", "mask"}], "edges": [[idA, idB]]}. On a
  // fault returns nothing and sets error to "<source>: navigation.<where>: <what>".
  static std::optional<NavGraph> FromJson(const Json& j, const std::string& source, std::string& error);

 private:
  struct Link {
    int to;
    float cost;
  };
  struct Attachment {
    int index;
    float cost;
  };
  bool InMask(int index, int mask) const { return (nodes_[index].mask & mask) != 0; }
  int NearestIndex(Vec3 p, int mask, float* distance) const;
  // How a point joins the graph; onGraph tells whether it is within snapDistance.
  std::vector<Attachment> Attach(Vec3 p, int mask, bool& onGraph) const;
  // A* from the start attachments to the goal attachments; fills node indices and the length.
  bool Search(const std::vector<Attachment>& starts, const std::vector<Attachment>& goals, Vec3 goalPoint, int mask,
              std::vector<int>& path, float& length) const;

  std::vector<NavNode> nodes_;
  std::vector<std::vector<Link>> links_;
  std::vector<std::pair<int, int>> edges_;  // node indices
  std::unordered_map<int, int> indexOf_;

  // Search scratch, reused between searches; a stamp marks what the current search wrote.
  struct Scratch {
    std::vector<float> g;
    std::vector<int> parent;
    std::vector<uint32_t> seen, closed;
    std::vector<std::pair<float, int>> heap;
    uint32_t stamp = 0;
  };
  mutable Scratch scratch_;
};

}  // namespace eng
