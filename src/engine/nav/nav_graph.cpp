/*
 * Stores the waypoint graph and finds shortest walks through it. Callers name nodes by id, while
 * links, edges and searches use indices into nodes_, which stay valid because nodes are only ever
 * appended. A query between two points first attaches each point to one node or to both ends of an
 * edge, then runs A* between those attachments and turns the resulting nodes into corners.
 * Searches are const but write to the shared scratch_ buffers, so two of them must not run on one
 * graph at the same time. FromJson builds a graph through the same AddNode and AddEdge calls and
 * gives up at the first fault.
 */
#include "engine/nav/nav_graph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// Stands for "nothing found yet" in the minimum searches below; any ordinary distance beats it.
constexpr float kFar = std::numeric_limits<float>::max();

// Distance from p to segment a-b, and where along it (0 at a, 1 at b) the closest point lies.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b, float& t) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  // The projection is clamped to the segment: for a = (0,0,0), b = (4,0,0) and p = (1,0,2) it is 4
  // / 16 = 0.25, so the closest point is (1,0,0) at distance 2. A segment with almost no length
  // uses a, which avoids dividing by zero.
  t = len2 > 1e-12f ? Clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vec3::Distance(p, a + ab * t);
}

}  // namespace

bool NavGraph::AddNode(int id, Vec3 position, int mask) {
  if (indexOf_.count(id)) return false;
  indexOf_[id] = static_cast<int>(nodes_.size());
  nodes_.push_back({id, position, mask});
  // links_ grows together with nodes_, since one index addresses both.
  links_.emplace_back();
  return true;
}

bool NavGraph::AddEdge(int idA, int idB) {
  auto a = indexOf_.find(idA), b = indexOf_.find(idB);
  if (a == indexOf_.end() || b == indexOf_.end() || idA == idB) return false;
  int ia = a->second, ib = b->second;
  // Links are added in pairs, so looking at one end is enough to spot a repeated edge, whichever
  // way round it is given.
  for (const Link& l : links_[ia])
    if (l.to == ib) return true;
  // The cost must not be less than the straight distance, because the A* estimate relies on no
  // route being shorter than that.
  float cost = Vec3::Distance(nodes_[ia].position, nodes_[ib].position);
  links_[ia].push_back({ib, cost});
  links_[ib].push_back({ia, cost});
  edges_.emplace_back(ia, ib);
  return true;
}

// The pointer goes into nodes_, so a later AddNode may leave it dangling.
const NavNode* NavGraph::FindNode(int id) const {
  auto it = indexOf_.find(id);
  return it == indexOf_.end() ? nullptr : &nodes_[it->second];
}

// Compares squared distances and takes one root at the end. On a tie the node added first wins; if
// no node shares a bit with the mask the result is -1 and the distance kFar.
int NavGraph::NearestIndex(Vec3 p, int mask, float* distance) const {
  int best = -1;
  float bestSq = kFar;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!(nodes_[i].mask & mask)) continue;
    float sq = (nodes_[i].position - p).SqrLength();
    if (sq < bestSq) {
      bestSq = sq;
      best = static_cast<int>(i);
    }
  }
  if (distance) *distance = best < 0 ? kFar : std::sqrt(bestSq);
  return best;
}

int NavGraph::NearestNode(Vec3 point, int mask) const {
  int i = NearestIndex(point, mask, nullptr);
  return i < 0 ? -1 : nodes_[i].id;
}

// Prefers an edge when it is nearer than the closest node, and otherwise uses that node. With an
// edge from (0,0,0) to (10,0,0), snapDistance 1 and p = (4,0,0.5), the edge is 0.5 away and the
// nearest node about 4.03, so p joins both ends at costs of about 4.03 and 6.02. The result is
// empty only when the mask has no node.
std::vector<NavGraph::Attachment> NavGraph::Attach(Vec3 p, int mask, bool& onGraph) const {
  float nodeDistance;
  int nearest = NearestIndex(p, mask, &nodeDistance);
  onGraph = false;
  if (nearest < 0) return {};
  // A point part way along an edge joins at both its ends.
  if (nodeDistance > 1e-4f) {
    float bestEdge = kFar;
    int ea = -1, eb = -1;
    const float r = snapDistance;
    for (auto [a, b] : edges_) {
      const Vec3 &pa = nodes_[a].position, &pb = nodes_[b].position;
      // Only edges within snapDistance can take the point; most fail this box test.
      if (p.x < std::min(pa.x, pb.x) - r || p.x > std::max(pa.x, pb.x) + r || p.z < std::min(pa.z, pb.z) - r ||
          p.z > std::max(pa.z, pb.z) + r || p.y < std::min(pa.y, pb.y) - r || p.y > std::max(pa.y, pb.y) + r)
        continue;
      if (!InMask(a, mask) || !InMask(b, mask)) continue;
      float t, d = SegmentDistance(p, pa, pb, t);
      // At t = 0 or 1 the closest point is an end node, which the nearest-node case already
      // covers.
      if (d < bestEdge && t > 0 && t < 1) {
        bestEdge = d;
        ea = a;
        eb = b;
      }
    }
    if (ea >= 0 && bestEdge <= snapDistance && bestEdge < nodeDistance) {
      onGraph = true;
      return {{ea, Vec3::Distance(p, nodes_[ea].position)}, {eb, Vec3::Distance(p, nodes_[eb].position)}};
    }
  }
  // A point beyond snapDistance still gets its nearest node; onGraph is what tells the caller
  // about the gap.
  onGraph = nodeDistance <= snapDistance;
  return {{nearest, nodeDistance}};
}

// Opens all start attachments at their own costs, then expands nodes in order of cost so far plus
// straight distance to goalPoint. The total includes the attachment costs at both ends. When it
// returns false, path and length are left as they were.
bool NavGraph::Search(const std::vector<Attachment>& starts, const std::vector<Attachment>& goals, Vec3 goalPoint,
                      int mask, std::vector<int>& path, float& length) const {
  Scratch& s = scratch_;
  const size_t n = nodes_.size();
  if (s.g.size() != n) {
    s.g.assign(n, 0);
    s.parent.assign(n, -1);
    s.seen.assign(n, 0);
    s.closed.assign(n, 0);
    s.stamp = 0;
  }
  // Raising the stamp makes the marks of earlier searches stale without clearing the arrays. After
  // a wrap to 0 old marks could match again, and 0 is also the cleared value, so counting restarts
  // at 1.
  if (++s.stamp == 0) {  // wrapped: clear the old marks once
    std::fill(s.seen.begin(), s.seen.end(), 0);
    std::fill(s.closed.begin(), s.closed.end(), 0);
    s.stamp = 1;
  }
  const uint32_t stamp = s.stamp;
  auto h = [&](int i) { return Vec3::Distance(nodes_[i].position, goalPoint); };
  // The standard heap functions keep the largest element on top, so the reversed comparison brings
  // up the smallest estimate; equal estimates go to the lower index, which keeps results
  // repeatable.
  auto greater = [](const std::pair<float, int>& x, const std::pair<float, int>& y) {
    return x.first > y.first || (x.first == y.first && x.second > y.second);
  };
  s.heap.clear();
  // A cheaper way to a node pushes a second heap entry instead of changing the first. The older
  // entry surfaces later and is skipped because the node is closed by then.
  auto open = [&](int i, float g, int parent) {
    if (s.closed[i] == stamp) return;
    if (s.seen[i] == stamp && s.g[i] <= g) return;
    s.seen[i] = stamp;
    s.g[i] = g;
    s.parent[i] = parent;
    s.heap.emplace_back(g + h(i), i);
    std::push_heap(s.heap.begin(), s.heap.end(), greater);
  };
  for (const Attachment& a : starts)
    if (InMask(a.index, mask)) open(a.index, a.cost, -1);

  float best = kFar;
  int bestLast = -1;
  while (!s.heap.empty()) {
    std::pop_heap(s.heap.begin(), s.heap.end(), greater);
    auto [f, u] = s.heap.back();
    s.heap.pop_back();
    if (f >= best) break;  // the way to the goal point is as short as anything left
    if (s.closed[u] == stamp) continue;
    s.closed[u] = stamp;
    for (const Attachment& goal : goals) {
      if (goal.index == u && s.g[u] + goal.cost < best) {
        best = s.g[u] + goal.cost;
        bestLast = u;
      }
    }
    for (const Link& l : links_[u])
      if (InMask(l.to, mask)) open(l.to, s.g[u] + l.cost, u);
  }
  if (bestLast < 0) return false;
  path.clear();
  // Start nodes have parent -1, which ends the walk back.
  for (int i = bestLast; i >= 0; i = s.parent[i]) path.push_back(i);
  std::reverse(path.begin(), path.end());
  length = best;
  return true;
}

std::vector<int> NavGraph::FindPath(int fromId, int toId, int mask) const {
  auto a = indexOf_.find(fromId), b = indexOf_.find(toId);
  if (a == indexOf_.end() || b == indexOf_.end() || !InMask(a->second, mask) || !InMask(b->second, mask)) return {};
  std::vector<int> path;
  float length;
  // Both ends attach at zero cost, so asking for a path from a node to itself gives just that one
  // id.
  if (!Search({{a->second, 0}}, {{b->second, 0}}, nodes_[b->second].position, mask, path, length)) return {};
  std::vector<int> ids;
  ids.reserve(path.size());
  for (int i : path) ids.push_back(nodes_[i].id);
  return ids;
}

NavGraph::PointPath NavGraph::FindPath(Vec3 from, Vec3 to, int mask) const {
  PointPath out;
  bool startOnGraph, endOnGraph;
  std::vector<Attachment> starts = Attach(from, mask, startOnGraph);
  std::vector<Attachment> goals = Attach(to, mask, endOnGraph);
  if (starts.empty() || goals.empty()) return out;
  out.destinationOnGraph = endOnGraph;
  if (!endOnGraph) {
    // A point off the graph has exactly one attachment, so goals[0] is the whole list. The target
    // moves to that node as well, so that the estimate is zero there and agrees with the zero
    // cost.
    goals[0].cost = 0;  // off the graph: the walk ends at the nearest node
    to = nodes_[goals[0].index].position;
  }
  std::vector<int> path;
  float length;
  if (!Search(starts, goals, to, mask, path, length)) return out;
  out.found = true;
  out.endNodeId = nodes_[path.back()].id;

  // Two points on one edge (or one at a node of the other's edge) go straight to each other.
  // Points on two edges that only meet at a node walk round that node: straight across would
  // cut the corner off the graph.
  auto within = [](const std::vector<Attachment>& inner, const std::vector<Attachment>& outer) {
    for (const Attachment& a : inner) {
      bool found = false;
      for (const Attachment& b : outer) found |= a.index == b.index;
      if (!found) return false;
    }
    return true;
  };
  // Attachments {2} and {2, 3} qualify for the straight walk, while {1, 2} and {2, 3} do not, as
  // neither list contains the other.
  if (startOnGraph && endOnGraph && (within(starts, goals) || within(goals, starts)) &&
      Vec3::Distance(from, to) <= length) {
    out.corners = {to};
    return out;
  }
  for (int i : path) out.corners.push_back(nodes_[i].position);
  if (endOnGraph) out.corners.push_back(to);
  return out;
}

namespace {

// Carries a fault from the readers up to FromJson; where is the path inside the navigation
// section, such as "nodes[2].mask".
struct JsonFault {
  std::string where, what;
};

Vec3 ReadPosition(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3) throw JsonFault{where, "expected an array of 3 numbers"};
  for (const auto& v : j)
    if (!v.is_number()) throw JsonFault{where, "expected an array of 3 numbers"};
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

bool IsInt(const Json& v) {
  // The range test comes before any get<int>(), so a value like 3000000000 is refused instead of
  // being cut down to another number.
  return v.is_number_integer() && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

int ReadInt(const Json& parent, const char* key, const std::string& where) {
  auto it = parent.find(key);
  if (it == parent.end()) throw JsonFault{where, std::string("missing \"") + key + "\""};
  if (!IsInt(*it)) throw JsonFault{where + "." + key, "expected an integer"};
  return it->get<int>();
}

}  // namespace

// Nodes are read before edges because every edge is checked against the ids already added. A
// missing "edges" key is accepted and leaves the nodes unconnected.
std::optional<NavGraph> NavGraph::FromJson(const Json& j, const std::string& source, std::string& error) {
  NavGraph g;
  try {
    if (!j.is_object()) throw JsonFault{"", "expected an object"};
    if (auto it = j.find("snapDistance"); it != j.end()) {
      if (!it->is_number() || it->get<float>() < 0) throw JsonFault{"snapDistance", "expected a number of 0 or more"};
      g.snapDistance = it->get<float>();
    }
    auto nodes = j.find("nodes");
    if (nodes == j.end() || !nodes->is_array()) throw JsonFault{"nodes", "expected an array"};
    for (size_t i = 0; i < nodes->size(); ++i) {
      const Json& node = (*nodes)[i];
      std::string where = "nodes[" + std::to_string(i) + "]";
      if (!node.is_object()) throw JsonFault{where, "expected an object"};
      int id = ReadInt(node, "id", where);
      int mask = ReadInt(node, "mask", where);
      if (mask <= 0) throw JsonFault{where + ".mask", "expected a graph mask above 0"};
      auto pos = node.find("position");
      if (pos == node.end()) throw JsonFault{where, "missing \"position\""};
      Vec3 p = ReadPosition(*pos, where + ".position");
      if (!g.AddNode(id, p, mask)) throw JsonFault{where + ".id", "node id " + std::to_string(id) + " is used twice"};
    }
    if (auto edges = j.find("edges"); edges != j.end()) {
      if (!edges->is_array()) throw JsonFault{"edges", "expected an array"};
      for (size_t i = 0; i < edges->size(); ++i) {
        const Json& e = (*edges)[i];
        std::string where = "edges[" + std::to_string(i) + "]";
        if (!e.is_array() || e.size() != 2 || !IsInt(e[0]) || !IsInt(e[1]))
          throw JsonFault{where, "expected a pair of node ids"};
        int a = e[0].get<int>(), b = e[1].get<int>();
        if (a == b) throw JsonFault{where, "an edge joins node " + std::to_string(a) + " to itself"};
        if (!g.FindNode(a) || !g.FindNode(b))
          throw JsonFault{where, "unknown node id " + std::to_string(g.FindNode(a) ? b : a)};
        // The result can be ignored: equal and unknown ids were refused above, and a repeated edge
        // counts as success.
        g.AddEdge(a, b);
      }
    }
  } catch (const JsonFault& f) {
    // With source "a.json" this reads like "a.json: navigation.nodes[2].mask: expected a graph
    // mask above 0".
    error = source + ": navigation" + (f.where.empty() ? "" : "." + f.where) + ": " + f.what;
    return std::nullopt;
  }
  return g;
}

}  // namespace eng
