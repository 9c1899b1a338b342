// The validator of the map scenes and of the templates they rely on.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/tables/dr_staff.hpp"
#include "engine/core/math.hpp"
#include "engine/core/template.hpp"
#include "engine/nav/nav_graph.hpp"
#include "grounds/common/ground_table.hpp"
#include "ground_rules.hpp"
#include "scene_rules.hpp"
#include "scene_tools.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/facility_rows.hpp"

namespace scenes {

using eng::Json;
using eng::Vec3;

namespace {

// Validates a generated map scene and the templates beside it, and returns the broken rules as
// messages without repairing anything. For a scene, the object tree is first flattened into a list
// of nodes with world positions and scales; the checks then run over that list and name objects by
// index, with -1 for none. A scene without exactly one root ends the run at once, while other
// faults let later checks go on. Templates are read from disk in a separate pass. Both parts look
// up rows through DataTableManager, so the data tables must be loaded beforehand.
struct Node {
  const Json* json;
  // Index into the node list, or -1 for the root.
  int parent;
  std::string path;
  Vec3 position;  // world, from positions and scales (the checked objects are not rotated)
  Vec3 scale;
  // Indices in document order, which matters because several rules address children by position,
  // such as child 0 unbuilt and child 1 built.
  std::vector<int> children;
};

// The array under key, or an empty one; a reference into j, so pointers into it stay valid.
const Json& ArrayAt(const Json& j, const char* key) {
  // Static so that the reference returned for a missing or non-array key outlives the call.
  static const Json empty = Json::array();
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : empty;
}

// Falls back to the whole default when the key is missing, is no array or has fewer than three
// entries; single components are never filled in. Entries past the third are ignored.
Vec3 ReadV(const Json& j, const char* key, Vec3 def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 3) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// One check of one scene. It keeps a reference to the scene and its nodes point into that JSON, so
// the JSON must outlive the checker and stay unchanged. Nodes and errors are appended and never
// cleared, so an instance serves for a single run.
class Checker {
 public:
  Checker(const Json& scene, std::string file, int map) : scene_(scene), file_(std::move(file)), map_(map) {}

  std::vector<std::string> Run() {
    auto objects = scene_.find("objects");
    if (objects == scene_.end() || !objects->is_array() || objects->size() != 1) {
      Fail("", "a map scene holds exactly one root object");
      return errors_;
    }
    // Must come before the checks, since they all read the node list. The root is added first and
    // so gets index 0, which later lookups such as Child(0, "MapPoint") rely on.
    Add((*objects)[0], -1);
    // Holding a reference is fine from here on because the list no longer grows once the tree has
    // been added.
    const Node& root = nodes_[0];
    if (Name(0) != kMapNames[map_]) Fail(root.path, "the root must be named " + std::string(kMapNames[map_]));
    if (!Has(0, "Map")) Fail(root.path, "the root has no Map");
    for (size_t i = 0; i < nodes_.size(); ++i) CheckComponents(static_cast<int>(i));
    CheckRootChildren();
    CheckBuildings();
    CheckAnchors();
    CheckNavigation();
    CheckGameManager();
    CheckCamera();
    CheckVehicles();
    return errors_;
  }

 private:
  // Adds an object and then its subtree, parents before children, and returns its index. World
  // values come from the parent's: with a parent at x 10 and scale 2, a child at local x 3 with
  // scale 0.5 ends up at x 16 and scale 1.
  int Add(const Json& j, int parent) {
    Node n{&j, parent, "", {}, {1, 1, 1}, {}};
    const std::string name = j.value("name", "GameObject");
    n.path = parent < 0 ? name : nodes_[parent].path + "/" + name;
    const Json t = j.value("transform", Json::object());
    const Vec3 local = ReadV(t, "position", {}), s = ReadV(t, "scale", {1, 1, 1});
    if (parent >= 0) {
      const Node& p = nodes_[parent];
      n.position = p.position + Vec3{local.x * p.scale.x, local.y * p.scale.y, local.z * p.scale.z};
      n.scale = {p.scale.x * s.x, p.scale.y * s.y, p.scale.z * s.z};
    } else {
      n.position = local;
      n.scale = s;
    }
    const int id = static_cast<int>(nodes_.size());
    // The node goes in before its children because they read its path, position and scale from the
    // list. Appending may move the stored nodes, so recursion passes the parent as an index, not
    // as a reference.
    nodes_.push_back(n);
    if (parent >= 0) nodes_[parent].children.push_back(id);
    for (const Json& c : ArrayAt(j, "children")) Add(c, id);
    return id;
  }

  // Only records the message; the caller decides whether to go on. An empty path makes it a
  // message about the file as a whole.
  void Fail(const std::string& path, const std::string& what) {
    errors_.push_back(file_ + (path.empty() ? "" : ": object '" + path + "'") + ": " + what);
  }
  // An unnamed object counts as "GameObject", the same default that Add uses for paths.
  std::string Name(int i) const { return nodes_[i].json->value("name", "GameObject"); }
  // Gives the first component of that type as a pointer into the scene JSON, or null when there is
  // none.
  const Json* Component(int i, std::string_view type) const {
    for (const Json& c : ArrayAt(*nodes_[i].json, "components"))
      if (c.value("type", "") == type) return &c;
    return nullptr;
  }
  bool Has(int i, std::string_view type) const { return Component(i, type) != nullptr; }
  // An object without a layer counts as layer 0.
  int Layer(int i) const { return nodes_[i].json->value("layer", 0); }
  // Searches direct children only and returns the first of that name, or -1.
  int Child(int i, std::string_view name) const {
    for (int c : nodes_[i].children)
      if (Name(c) == name) return c;
    return -1;
  }
  // The node at a path from node i, as the engine resolves it.
  int Resolve(int i, const std::string& path) const {
    int cur = i;
    std::stringstream ss(path);
    std::string part;
    // A failed step leaves -1 and ends the loop, and so does ".." at the root, whose parent is -1.
    // Empty parts and "." stay in place, so an empty path yields node i itself; "../Scenery" goes
    // up one level and then to that child.
    while (cur >= 0 && std::getline(ss, part, '/')) {
      if (part == "..") cur = nodes_[cur].parent;
      else if (!part.empty() && part != ".") cur = Child(cur, part);
    }
    return cur;
  }
  // Tests the accumulated scale, not the object's own: a scale of 2 under a parent of 0.5 passes.
  // The tolerance absorbs rounding from multiplying floats down the tree.
  bool WorldScaleOne(int i) const {
    const Vec3 s = nodes_[i].scale;
    return std::fabs(s.x - 1) < 1e-4f && std::fabs(s.y - 1) < 1e-4f && std::fabs(s.z - 1) < 1e-4f;
  }

  // Every model of a clip-playing vehicle has its work clip on its first animation; a practical
  // ground holds exactly four vehicles.
  void CheckVehicles() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const int id = static_cast<int>(i);
      for (const VehicleModelRow& v : kVehicleModels) {
        if (Name(id) != v.equipment) continue;
        for (int model : nodes_[i].children) {
          // Other children of a vehicle, such as its indicator, are not level models and carry no
          // clip rule.
          if (!Name(model).starts_with("level")) continue;
          const Json* anim = Component(model, "Animation");
          for (const VehicleClip& want : v.clips) {
            // The clip slots are filled from the front, so the first empty name ends the list.
            if (want.name.empty()) break;
            bool found = false;
            if (anim)
              for (const Json& clip : ArrayAt(*anim, "clips")) found = found || clip.value("name", "") == want.name;
            if (!found) {
              // The first slot holds the work clip, which only changes the wording. After one
              // missing clip the loop ends, so a model gets at most one message.
              Fail(nodes_[model].path, std::string(&want == &v.clips[0] ? "needs the work clip '" : "needs the clip '") +
                                           std::string(want.name) + "' on its animation");
              break;
            }
          }
        }
        if (v.breaksDown) CheckPracticeCar(id);
      }
      if (Has(id, "S3SC")) {
        int cars = 0;
        // The vehicles may sit at any depth below the ground, so the whole subtree is walked with
        // an explicit stack.
        std::vector<int> stack(nodes_[i].children.begin(), nodes_[i].children.end());
        while (!stack.empty()) {
          const int n = stack.back();
          stack.pop_back();
          if (Has(n, "Shicao_che")) ++cars;
          stack.insert(stack.end(), nodes_[n].children.begin(), nodes_[n].children.end());
        }
        if (cars != 4) Fail(nodes_[i].path, std::to_string(cars) + " practical vehicles; the ground needs exactly 4");
      }
    }
  }

  // A car that breaks down: its audio source, its indicator (the tap handler and its collider on the pick-up layer,
  // child 0 with the broken icon, ring, wrench and countdown) and a broken model per level.
  void CheckPracticeCar(int car) {
    if (!Has(car, "AudioSource")) Fail(nodes_[car].path, "a practice car needs the audio source its engine sounds play on");
    const int emoji = Child(car, "objEmoji");
    // The rules below look inside the indicator, so without it the method ends here and the broken
    // models are not examined either.
    if (emoji < 0) return Fail(nodes_[car].path, "a practice car needs its objEmoji");
    if (!Has(emoji, "CarEmoji") || !Has(emoji, "BoxCollider") || Layer(emoji) != kPickUpLayer)
      Fail(nodes_[emoji].path, "the car's indicator needs CarEmoji and a box collider on layer 15");
    // Child 0 must hold exactly four parts. The ring is read as part 1 only in the else branch,
    // where the count is already known to be right.
    if (nodes_[emoji].children.empty() || nodes_[nodes_[emoji].children[0]].children.size() != 4)
      Fail(nodes_[emoji].path, "the car's indicator needs child 0 with the icon, ring, wrench and countdown");
    else if (const int ring = nodes_[nodes_[emoji].children[0]].children[1]; !Has(ring, "SpriteRenderer"))
      Fail(nodes_[ring].path, "the car's ring is a sprite");
    // A car without this object gets no message here; when it exists, it needs at least
    // kBrokenModels children, and more are accepted.
    const int broken = Child(car, "objBreakCar");
    if (broken >= 0 && nodes_[broken].children.size() < static_cast<size_t>(kBrokenModels))
      Fail(nodes_[broken].path, std::to_string(nodes_[broken].children.size()) + " broken models; " +
                                    std::to_string(kBrokenModels) + " needed, one per level");
  }

  // Requires a registered type for each component, then resolves the fields that name other
  // objects. Paths are followed from the object that carries the component, so "../MiniGame" on a
  // child of the root leads to its sibling.
  void CheckComponents(int i) {
    for (const Json& c : ArrayAt(*nodes_[i].json, "components")) {
      const std::string type = c.value("type", "");
      if (!eng::ComponentRegistry::Global().Has(type)) Fail(nodes_[i].path, "component type '" + type + "' is not registered");
      std::vector<std::string> refs;
      if (type == "Map") refs = {"Buildings"};
      if (type == "GameManager") refs = {"objMiniGame", "objMiniGame3"};
      if (type == "Equipment") refs = {"objNoStaff"};
      if (type == "SubjectTwo_Car" || type == "SubjectThree_Car") refs = {"objEmoji", "objBreakCar", "BreakEft", "RepairEft"};
      if (type == "SubjectThree_Pole") refs = {"objProgress", "In", "Out"};
      if (type == "MapPoint") {
        // These names come from MapPoint itself, so the check follows its field lists without a
        // second copy here.
        for (auto n : GF::MapPoint::ListFieldNames()) refs.emplace_back(n);
        for (auto n : GF::MapPoint::PointFieldNames()) refs.emplace_back(n);
      }
      for (const std::string& f : refs) {
        auto it = c.find(f);
        // An unset field passes here; for MapPoint, CheckAnchors decides which fields a map must
        // set. A field that is present has to be a string that leads to an object.
        if (it == c.end()) continue;
        if (!it->is_string() || Resolve(i, it->get<std::string>()) < 0)
          Fail(nodes_[i].path, "field '" + f + "' of " + type + ": no object at '" + it->dump() + "'");
      }
    }
  }

  // Compares the complete list of names in order, so a missing, an extra and a swapped child all
  // fail. The later loops skip absent children because this comparison has reported them already.
  void CheckRootChildren() {
    std::vector<std::string> names;
    for (int c : nodes_[0].children) names.push_back(Name(c));
    std::vector<std::string> want(kRootChildren.begin(), kRootChildren.end());
    if (names != want) {
      std::string got;
      for (const auto& n : names) got += (got.empty() ? "" : ", ") + n;
      Fail(nodes_[0].path, "the root's children are " + got + "; expected Buildings, MapPoint, NpcNode, StudentNode, "
                           "TemporaryStudentNode, GameManager, CameraRig, MiniGame, MiniGame3, Scenery");
    }
    for (const char* n : {"MiniGame", "MiniGame3"}) {
      const int c = Child(0, n);
      // An object without an "active" value counts as active, so these two must carry an explicit
      // false.
      if (c >= 0 && nodes_[c].json->value("active", true)) Fail(nodes_[c].path, "must be inactive");
    }
    for (const char* n : {"NpcNode", "StudentNode", "TemporaryStudentNode"}) {
      const int c = Child(0, n);
      if (c >= 0 && !WorldScaleOne(c)) Fail(nodes_[c].path, "actor parents stand at scale 1");
    }
  }

  // Picks the building order for the map: index 0 and 1 have their own chains and any other index
  // takes the third. Copying into a vector gives the three constants one return type.
  std::vector<std::string_view> Chain() const {
    if (map_ == 0) return {kChain1.begin(), kChain1.end()};
    if (map_ == 1) return {kChain2.begin(), kChain2.end()};
    return {kChain3.begin(), kChain3.end()};
  }

  // Appends the Equipment objects below node i at any depth, in document order. CheckBuilding
  // compares that order with the table's, so the walk must not be reordered. The list is not
  // cleared first.
  void Pieces(int i, std::vector<int>& out) const {
    for (int c : nodes_[i].children) {
      if (Has(c, "Equipment")) out.push_back(c);
      Pieces(c, out);
    }
  }

  void CheckBuildings() {
    const int group = Child(0, "Buildings");
    if (group < 0) return;
    const auto chain = Chain();
    const auto& kids = nodes_[group].children;
    // Runs to the longer of the two lists, so both a missing and a surplus building show up. With
    // three buildings and a chain of four, step 3 compares "nothing" with the fourth name and
    // reports it on the group.
    for (size_t k = 0; k < std::max(kids.size(), chain.size()); ++k) {
      const std::string got = k < kids.size() ? Name(kids[k]) : "nothing";
      const std::string want = k < chain.size() ? std::string(chain[k]) : "nothing";
      if (got != want) {
        Fail(k < kids.size() ? nodes_[kids[k]].path : nodes_[group].path,
             "building " + std::to_string(k) + " in chain order is " + want + ", not " + got);
        // One missing building shifts all that follow, so only the first mismatch is reported and
        // the buildings themselves are not checked until the order is right.
        return;
      }
    }
    for (int b : kids) CheckBuilding(b);
  }

  void CheckBuilding(int b) {
    const Node& n = nodes_[b];
    if (!Has(b, "Building")) Fail(n.path, "no Building");
    if (!WorldScaleOne(b)) Fail(n.path, "a building stands at world scale 1");
    if (Layer(b) != kBuildingLayer) Fail(n.path, "a building is on layer 8");
    // Children 0 and 1 are addressed by position below, so fewer than two ends the check of this
    // building.
    if (n.children.size() < 2) {
      Fail(n.path, "a building has child 0 unbuilt and child 1 built");
      return;
    }
    for (int c : {n.children[0], n.children[1]}) {
      if (!Has(c, "BoxCollider") || Layer(c) != kBuildingLayer) Fail(nodes_[c].path, "needs a box collider on layer 8");
    }
    if (!WorldScaleOne(n.children[1])) Fail(nodes_[n.children[1]].path, "the built model stands at world scale 1");
    // The row is found by the object's name, which ties the scene to the table; without one there
    // is no piece list to compare with.
    const GF::DRBuilding* row = nullptr;
    if (const auto* t = GF::DataTableManager::Instance().GetDataTable<GF::DRBuilding>())
      for (const GF::DRBuilding* r : t->GetAllDataRows())
        if (r->Name() == Name(b)) row = r;
    if (!row) {
      Fail(n.path, "no row of Building.txt is named " + Name(b));
      return;
    }
    std::vector<int> pieces;
    Pieces(b, pieces);
    const auto& entries = row->Equipment().Equipments;
    if (pieces.size() != entries.size())
      Fail(n.path, "holds " + std::to_string(pieces.size()) + " pieces; Building.txt lists " + std::to_string(entries.size()));
    // The common part is compared even when the counts differ, so the first piece out of place is
    // named as well. A wrong name ends the check before the pieces are examined one by one.
    for (size_t k = 0; k < std::min(pieces.size(), entries.size()); ++k) {
      if (Name(pieces[k]) != entries[k].Id) {
        Fail(nodes_[pieces[k]].path, "piece " + std::to_string(k) + " must be " + entries[k].Id + " (Building.txt order)");
        return;
      }
    }
    // Numbers pieces of the same name within the building from 0. For pieces A, B, A the calls get
    // 0, 0 and 1, which lets a facility rule apply to one particular place.
    std::map<std::string, int> seen;
    for (int p : pieces) CheckPiece(p, seen[Name(p)]++);
  }

  // The 1-based line of the Equipment.txt row of that name; 0 when it cannot be read.
  static int EquipmentLine(const std::string& name) {
    std::ifstream in(GF::DataTableManager::Instance().ContentRoot() / "DataTables" / "Equipment.txt");
    std::string line;
    // The tabs on both sides make the name match a whole column, so a name that is only part of a
    // longer one is not hit. The number serves the error message only.
    for (int i = 1; std::getline(in, line); ++i)
      if (line.find("\t" + name + "\t") != std::string::npos) return i;
    return 0;
  }

  // Checks one piece against its equipment row, its facility rules and its level models. The index
  // is its place among pieces of the same name in this building, as counted by CheckBuilding.
  void CheckPiece(int p, int index) {
    const Node& n = nodes_[p];
    const std::string name = Name(p);
    // Besides the name "built", the parent must have a parent of its own, so the root can never
    // pass as the built model.
    if (nodes_[n.parent].parent < 0 || nodes_[n.parent].json->value("name", "") != "built")
      Fail(n.path, "a piece sits under its building's child 1");
    if (!WorldScaleOne(p)) Fail(n.path, "a piece stands at world scale 1");
    const GF::DREquipment* row = nullptr;
    if (const auto* t = GF::DataTableManager::Instance().GetDataTable<GF::DREquipment>())
      for (const GF::DREquipment* r : t->GetAllDataRows())
        if (r->Name() == name) row = r;
    if (!row) {
      Fail(n.path, "no row of Equipment.txt is named " + name);
      return;
    }
    // These stations take the student's place and rotation from the table row, so both must be
    // filled in there.
    if ((Has(p, "SubjectOne_Computer") || Has(p, "SubjectFour_Computer") || Has(p, "Moto_Moto")) &&
        (row->StudentPos().empty() || row->StudentRotate().empty()))
      Fail(n.path, "DataTables/Equipment.txt line " + std::to_string(EquipmentLine(name)) + ": row " + name +
                       " has no StudentPos or StudentRotate, which its station needs");
    // The number of level entries in the row sets how many models are needed. Extra children are
    // accepted, but too few end the check because the loop below addresses models by position.
    const size_t levels = row->LevelProperty().Propertys.size();
    if (n.children.size() < levels) {
      Fail(n.path, "has " + std::to_string(n.children.size()) + " models for " + std::to_string(levels) + " levels");
      return;
    }
    const bool stove = name.ends_with("canting_zaotai");
    if (stove && !Has(p, "EftContral")) Fail(n.path, "a stove carries EftContral");
    // A negative index applies the rule to every piece of that name; otherwise it holds for one
    // place only, so index 1 means the second such piece in the building.
    for (const FacilityRow& f : kFacilities)
      if (f.equipment == name && (f.index < 0 || f.index == index) && !Has(p, f.component))
        Fail(n.path, "a " + name + (f.index < 0 ? "" : " at place " + std::to_string(f.index)) + " carries " +
                         std::string(f.component));
    // The shelf component is not demanded here, but one that is present has to bring its Offset.
    if (const Json* shelf = Component(p, "Shop_Sell"); shelf && !shelf->contains("Offset"))
      Fail(n.path, "Shop_Sell needs its Offset");
    // Models count from 0 and names from 1: with three levels, children 0, 1 and 2 must be level1,
    // level2 and level3.
    for (size_t k = 0; k < levels; ++k) {
      const int m = n.children[k];
      if (Name(m) != "level" + std::to_string(k + 1)) Fail(nodes_[m].path, "model " + std::to_string(k) + " must be named level" + std::to_string(k + 1));
      if (Layer(m) != kModelLayer || !Has(m, "BoxCollider")) Fail(nodes_[m].path, "a level model has a box collider on layer 12");
      bool drawn = false;
      // A std::function because the lambda calls itself. The renderer may sit on the model or
      // anywhere below it.
      std::function<void(int)> walk = [&](int i) {
        if (Has(i, "ModelRenderer")) drawn = true;
        for (int c : nodes_[i].children) walk(c);
      };
      walk(m);
      if (!drawn) Fail(nodes_[m].path, "a level model draws something");
      if (stove && (nodes_[m].children.size() < 2 || !Has(nodes_[m].children[1], "ParticleSystemMarker")))
        Fail(nodes_[m].path, "a stove model's child 1 is its effect part");
    }
  }

  // Gives -1 when the object or its component is missing. A valid index therefore guarantees the
  // component, which is why Anchor and Single use its pointer without a null test.
  int MapPointNode() const {
    const int mp = Child(0, "MapPoint");
    return mp >= 0 && Has(mp, "MapPoint") ? mp : -1;
  }
  // The nodes of an anchor list (or the single point), or none when the field is unset.
  std::optional<std::vector<int>> Anchor(std::string_view field) const {
    const int mp = MapPointNode();
    if (mp < 0) return std::nullopt;
    const Json* c = Component(mp, "MapPoint");
    auto it = c->find(std::string(field));
    if (it == c->end() || !it->is_string()) return std::nullopt;
    const int g = Resolve(mp, it->get<std::string>());
    if (g < 0) return std::nullopt;
    // The points are the children of the named object, in order. An object without children gives
    // an empty list, which differs from an unset field: CheckAnchors then reports a count of 0.
    return nodes_[g].children;
  }
  // Like Anchor, but for a field that names the point itself, so the node is returned and not its
  // children.
  std::optional<int> Single(std::string_view field) const {
    const int mp = MapPointNode();
    if (mp < 0) return std::nullopt;
    const Json* c = Component(mp, "MapPoint");
    auto it = c->find(std::string(field));
    if (it == c->end() || !it->is_string()) return std::nullopt;
    const int g = Resolve(mp, it->get<std::string>());
    return g < 0 ? std::nullopt : std::optional<int>(g);
  }

  // The maps value is a bit set with one bit per map index: 5 (binary 101) selects maps 0 and 2.
  // The playground's rule is kept apart from the table but passes the same test.
  std::vector<AnchorRule> Rules() const {
    std::vector<AnchorRule> rules;
    for (const AnchorRule& r : kAnchors)
      if (r.maps & (1 << map_)) rules.push_back(r);
    if (kPlayGround.maps & (1 << map_)) rules.push_back(kPlayGround);
    return rules;
  }

  void CheckAnchors() {
    const int mp = MapPointNode();
    if (mp < 0) {
      Fail(nodes_[0].path + "/MapPoint", "no MapPoint");
      return;
    }
    const std::string& at = nodes_[mp].path;
    for (const AnchorRule& r : Rules()) {
      const std::string f(r.field);
      // A rule of exactly one stands for a field that names the point directly. Reading it as a
      // list would count the children of that point instead.
      if (r.count == Count::Exactly && r.n == 1) {
        if (!Single(r.field)) Fail(at, "MapPoint." + f + " is not set");
        continue;
      }
      auto list = Anchor(r.field);
      if (!list) {
        Fail(at, "MapPoint." + f + " is not set");
        continue;
      }
      const int n = static_cast<int>(list->size());
      const std::string have = "MapPoint." + f + " has " + std::to_string(n) + " points";
      switch (r.count) {
        case Count::AtLeast: if (n < r.n) Fail(at, have + "; at least " + std::to_string(r.n) + " needed"); break;
        case Count::Exactly: if (n != r.n) Fail(at, have + "; exactly " + std::to_string(r.n) + " needed"); break;
        case Count::QueueOnly: if (n < r.n) Fail(at, have + "; a queue of at least " + std::to_string(r.n) + " needed"); break;
        // Points 0 and 1 are the way in and the way out, and the rule's number covers the queue
        // alone: a queue of 4 needs 6 points. For an even queue, 7 points leave 5 waiting places
        // and fail.
        case Count::Facility:
        case Count::FacilityEvenQueue:
          if (n < 2 + r.n) Fail(at, have + "; the way in, the way out and a queue of at least " + std::to_string(r.n) + " needed");
          else if (r.count == Count::FacilityEvenQueue && (n - 2) % 2) Fail(at, have + "; the queue must be even (men first)");
          break;
      }
    }
  }

  // Builds the graph from the navigation section and tests that the places people walk to can be
  // reached. The letters in the messages, (a) to (g), name the rule that failed.
  void CheckNavigation() {
    auto it = scene_.find("navigation");
    if (it == scene_.end()) {
      Fail("", "no navigation section");
      return;
    }
    std::string error;
    auto graph = eng::NavGraph::FromJson(*it, file_, error);
    if (!graph) {
      Fail("", error);
      return;
    }
    // The first entry point is the start of the outdoor walks. Without it no reachability check is
    // made, those of the facilities and car grounds included.
    auto enter = Anchor("EnterPos");
    if (!enter || enter->empty()) return;
    const Vec3 start = nodes_[(*enter)[0]].position;
    // A path that was found still fails when its destination is not on the graph; the message then
    // adds "off the graph" to tell this from no path at all.
    auto reach = [&](Vec3 from, Vec3 to, int mask, const std::string& path, const std::string& rule) {
      const auto walk = graph->FindPath(from, to, mask);
      if (!walk.found || !walk.destinationOnGraph)
        Fail(path, rule + ": not reached on nav mask " + std::to_string(mask) + (walk.found ? " (off the graph)" : ""));
    };
    // Gives the mask of the node standing at p, within 0.01, and not merely of the nearest one.
    // Without such a node the result is 0, which equals neither the junction mask 3 nor the
    // interior mask 2.
    auto maskAt = [&](Vec3 p) {
      const int id = graph->NearestNode(p, 3);
      const eng::NavNode* nn = id < 0 ? nullptr : graph->FindNode(id);
      return nn && (nn->position - p).Length() < 0.01f ? nn->mask : 0;
    };
    // (a) the street and campus points, every facility's way in and out, the visitor's car stop.
    for (const char* f : {"EnterPos", "NpcPos", "AIPos", "BornPos"})
      if (auto l = Anchor(f))
        for (int p : *l) reach(start, nodes_[p].position, eng_kOutdoor(), nodes_[p].path, "(a)");
    for (const char* f : {"GuidePos", "GodManPos", "GatePos"})
      if (auto p = Single(f)) reach(start, nodes_[*p].position, eng_kOutdoor(), nodes_[*p].path, "(a)");
    // The target lies 3 units along negative z from the third point, so the walk ends beside the
    // car and not at its centre.
    if (auto car = Anchor("TemporaryCarPos"); car && car->size() > 2)
      reach(start, nodes_[(*car)[2]].position + Vec3{0, 0, -3}, eng_kOutdoor(), nodes_[(*car)[2]].path, "(a) the car's side");
    for (const AnchorRule& r : Rules()) {
      // Two fields are let through by name because their lists also begin with the way in and the
      // way out, although their rules may count points differently.
      if (r.count != Count::Facility && r.count != Count::FacilityEvenQueue && r.field != "Yiwushi" && r.field != "TheoryPos") continue;
      auto l = Anchor(r.field);
      if (!l || l->size() < 2) continue;
      for (int k = 0; k < 2; ++k) {
        const Node& e = nodes_[(*l)[k]];
        reach(start, e.position, kOutdoor, e.path, "(a)");
        if (maskAt(e.position) != kJunction) Fail(e.path, "(b) a way in or out is a junction (mask 3)");
      }
      // (c) the queue on the interior graph from the way in.
      for (size_t k = 2; k < l->size(); ++k)
        reach(nodes_[(*l)[0]].position, nodes_[(*l)[k]].position, kInside, nodes_[(*l)[k]].path, "(c)");
    }
    if (auto pay = Anchor("ShopPayNode"); pay && !pay->empty())
      if (auto shop = Anchor("ShopNode"); shop && !shop->empty())
        for (int p : *pay) reach(nodes_[(*shop)[0]].position, nodes_[p].position, kInside, nodes_[p].path, "(c)");
    CheckFacilities(reach, maskAt);
    CheckCarWalks(reach);
  }

  // The car grounds: each car's boarding point is reached from its ground's way in on the
  // interior graph, and each car where it parks from every seat of the garage's maintainers.
  template <class Reach>
  void CheckCarWalks(Reach& reach) {
    const int group = Child(0, "Buildings");
    if (group < 0) return;
    std::vector<int> seats, cars;
    std::vector<std::pair<int, Vec3>> boarding;  // the car and its boarding point
    for (int b : nodes_[group].children) {
      std::vector<int> pieces;
      Pieces(b, pieces);
      // A building that is no ground leads to a lookup with an empty name, and the null test
      // further down covers a failed one. The map index counts from 0, so 1 is added for this
      // table.
      const GF::GroundRow* ground = GF::FindGround(GF::GroundOfBuilding(Name(b)) ? GF::GroundOfBuilding(Name(b))->ground : "", map_ + 1);
      for (int p : pieces) {
        const std::string name = Name(p);
        // A piece is a seat when its row's StaffId belongs to a kind of staff that walks.
        if (const GF::DREquipment* row = EquipmentRowOf(name))
          for (const GroundStaffKind& k : kGroundStaff)
            if (k.walks && row->StaffId() == k.prefix) seats.push_back(p);
        for (const VehicleModelRow& v : kVehicleModels)
          if (v.equipment == name && v.breaksDown && ground) {
            cars.push_back(p);
            if (auto list = Anchor(ground->pointsName); list && !list->empty()) {
              // The boarding point is the car's position shifted by the ground's approach in x and
              // z only. A car at (12, 0, 5) with an approach of -2 in x is boarded at (10, 0, 5).
              const Vec3 at = nodes_[p].position + Vec3{ground->approach.x, 0, ground->approach.z};
              reach(nodes_[(*list)[0]].position, at, kInside, nodes_[p].path, "(f) the car's boarding point");
            }
          }
      }
    }
    // Runs after all buildings are gathered, since a seat and a car may belong to different ones.
    // Each seat is paired with each car, so 2 seats and 4 cars mean 8 walks.
    for (int seat : seats)
      for (int car : cars)
        reach(nodes_[seat].position, nodes_[car].position, kJunction, nodes_[car].path,
              "(g) from the maintainer's seat " + Name(seat));
  }

  // Gives the first row of that name, or null when the table is not loaded or has no such row.
  static const GF::DREquipment* EquipmentRowOf(const std::string& name) {
    if (const auto* t = GF::DataTableManager::Instance().GetDataTable<GF::DREquipment>())
      for (const GF::DREquipment* r : t->GetAllDataRows())
        if (r->Name() == name) return r;
    return nullptr;
  }

  // Every facility of the description rows on this map: its components, its pieces' rows, and
  // its walk targets on the interior graph, reached from its way in. On map 3 registration hands
  // a student from the desk straight to a classroom seat, so those are joined inside too.
  template <class Reach, class MaskAt>
  void CheckFacilities(Reach& reach, MaskAt& maskAt) {
    const int group = Child(0, "Buildings");
    if (group < 0) return;
    std::map<std::string, std::vector<Vec3>> targets;  // per facility
    for (const GF::FacilityDescription* d : GF::kFacilityRows) {
      const std::string_view row = d->buildings[static_cast<size_t>(map_)];
      // An empty building name means that this map does not have the facility.
      if (row.empty()) continue;
      const int b = Child(group, row);
      if (b < 0) continue;
      if (!Has(b, d->facility)) Fail(nodes_[b].path, "no " + std::string(d->facility));
      auto list = Anchor(d->pointsName);
      if (nodes_[b].children.size() < 2) continue;
      // Later insertions into a std::map leave references to its values valid, so this one holds
      // while the pieces are walked.
      std::vector<Vec3>& mine = targets[std::string(d->facility)];
      for (int piece : nodes_[nodes_[b].children[1]].children) {
        const std::string name = Name(piece);
        // The suffix is tested for being empty first because every name ends with an empty suffix,
        // which would turn all pieces into stations.
        const bool station = !d->stationSuffix.empty() && name.ends_with(d->stationSuffix);
        const bool seat = !d->seatSuffix.empty() && name.ends_with(d->seatSuffix);
        if (!station && !seat) continue;
        const std::string_view type = station ? d->stationType : d->seatType;
        if (!Has(piece, type)) Fail(nodes_[piece].path, "no " + std::string(type));
        const GF::DREquipment* er = nullptr;
        if (const auto* t = GF::DataTableManager::Instance().GetDataTable<GF::DREquipment>())
          for (const GF::DREquipment* r : t->GetAllDataRows())
            if (r->Name() == name) er = r;
        // Seats always take their place from the equipment row; stations do so only when the
        // facility's description says so.
        const bool needsPlace = seat || d->stationTargetFromRow;
        if (needsPlace && (!er || er->StudentPos().empty() || er->StudentRotate().empty()))
          Fail(nodes_[piece].path, "its equipment row needs StudentPos and StudentRotate");
        // A piece may yield several targets. Each must have an interior node at its very position,
        // and is reached from the way in when the facility's point list has one.
        for (const Vec3& t : FacilityWalkTargets(row, name, nodes_[piece].position, map_)) {
          mine.push_back(t);
          if (maskAt(t) != kInside) Fail(nodes_[piece].path, "(d) its walk target has no interior (mask 2) nav node");
          if (list && !list->empty()) reach(nodes_[(*list)[0]].position, t, kInside, nodes_[piece].path, "(d)");
        }
      }
    }
    // Index 2 is map 3. Desks and seats were collected in the loop above, so this must come after
    // it; a facility that was not found gives an empty list and no walks.
    if (map_ == 2) {
      auto theory = Anchor("TheoryPos");
      const auto& desks = targets["Registration"];
      const auto& chairs = targets["Lilun"];
      for (const Vec3& from : desks) {
        for (const Vec3& to : chairs) reach(from, to, kInside, nodes_[group].path, "(e) a desk to a classroom seat");
        if (theory && theory->size() > 1)
          reach(from, nodes_[(*theory)[1]].position, kInside, nodes_[(*theory)[1]].path, "(e) a desk to the classroom's way out");
      }
    }
  }
  static constexpr int eng_kOutdoor() { return kOutdoor; }

  void CheckGameManager() {
    const int gm = Child(0, "GameManager");
    if (gm < 0) return;
    const Json* c = Component(gm, "GameManager");
    if (!c) {
      Fail(nodes_[gm].path, "no GameManager");
      return;
    }
    if (!nodes_[gm].children.empty()) Fail(nodes_[gm].path, "GameManager has no children (the HUD reads its first child as the visitor's car)");
    // A missing DefaultExp reads as -1 and is then compared like any other value.
    const int exp = c->value("DefaultExp", -1);
    if (exp != kDefaultExp[map_])
      Fail(nodes_[gm].path, "DefaultExp is " + std::to_string(exp) + "; the map's rows give " + std::to_string(kDefaultExp[map_]));
  }

  void CheckCamera() {
    const int rig = Child(0, "CameraRig");
    if (rig < 0) return;
    bool found = false;
    // Accepts the camera on the rig itself or anywhere below it. The tag and the orthographic flag
    // must be on the same object, and an absent flag counts as false.
    std::function<void(int)> walk = [&](int i) {
      if (nodes_[i].json->value("tag", "") == "MainCamera")
        if (const Json* cam = Component(i, "Camera"); cam && cam->value("orthographic", false)) found = true;
      for (int c : nodes_[i].children) walk(c);
    };
    walk(rig);
    if (!found) Fail(nodes_[rig].path, "needs an orthographic camera tagged MainCamera");
    // Unlike the camera, these controls must sit on the rig object itself.
    for (const char* type : {"CameraControl", "TouchInputController", "TouchCamera"})
      if (!Component(rig, type)) Fail(nodes_[rig].path, std::string("needs a ") + type);
    // Absent limits read as 0, and equal limits pass.
    if (const Json* tc = Component(rig, "TouchCamera"); tc && tc->value("minZoom", 0.0) > tc->value("maxZoom", 0.0))
      Fail(nodes_[rig].path, "TouchCamera minZoom is above maxZoom");
  }

  const Json& scene_;
  std::string file_;
  // Map index from 0, used to pick names and chains and as the bit number in the anchor rules.
  int map_;
  // Filled by Add alone; a node's position in this list is its identity everywhere in the checker.
  std::vector<Node> nodes_;
  std::vector<std::string> errors_;
};

// A file that cannot be opened and one that does not parse both give no value, so callers report
// them together.
std::optional<Json> ReadJsonFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return eng::ParseJson(ss.str());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The file name only labels messages, and mapIndex counts from 0. The result holds plain strings,
// so the scene is needed only during the call.
std::vector<std::string> CheckScene(const Json& scene, const std::string& file, int mapIndex) {
  return Checker(scene, file, mapIndex).Run();
}

// Checks the character template of each name in the staff table, then that the effect, prop and
// material templates can be read and parsed. The contents of the latter are not examined.
std::vector<std::string> CheckBundles(const std::filesystem::path& bundleRoot) {
  std::vector<std::string> errors;
  const auto* staff = GF::DataTableManager::Instance().GetDataTable<GF::DRStaff>();
  std::set<std::string> templates;
  if (staff)
    for (const GF::DRStaff* row : staff->GetAllDataRows()) {
      if (row->Id() == kPasserByStaffRow) continue;
      for (const std::string& n : row->Name()) {
        const auto file = bundleRoot / "character" / (n + ".json");
        auto t = ReadJsonFile(file);
        if (!t) {
          errors.push_back(file.string() + ": missing or malformed (staff row " + std::to_string(row->Id()) + ")");
          continue;
        }
        // Several staff rows may share a template, so its content is checked once. The name is
        // recorded only after a successful read, which means that a missing file is reported for
        // every row that uses it.
        if (!templates.insert(n).second) continue;
        const std::string where = file.string() + ": object '" + n + "': ";
        // The name's prefix decides the component; the tests run in order and a later match
        // replaces an earlier one, with Staff left when none applies.
        std::string want = "Staff";
        if (n.starts_with(kReceptionistPrefix)) want = "Receptionist";
        if (n.starts_with(kSaleManPrefix)) want = "SaleMan";
        for (const GroundStaffKind& k : kGroundStaff)
          if (n.starts_with(k.prefix)) want = std::string(k.type);
        bool hasType = false, hasCollider = false, figure = false;
        std::vector<std::string> clips;
        for (const Json& c : ArrayAt(*t, "components")) {
          const std::string type = c.value("type", "");
          if (type == want) hasType = true;
          if (type.ends_with("Collider")) hasCollider = true;
          if (type == "Animation")
            for (const Json& clip : ArrayAt(c, "clips")) clips.push_back(clip.value("name", ""));
        }
        // The figure is looked for on the template's direct children, not on its root or deeper
        // down.
        for (const Json& child : ArrayAt(*t, "children"))
          for (const Json& c : ArrayAt(child, "components"))
            if (c.value("shape", "") == "Figure") figure = true;
        if (!hasType) errors.push_back(where + "needs the component " + want);
        if (!hasCollider || t->value("layer", 0) != kModelLayer) errors.push_back(where + "needs a collider on layer 12");
        if (!figure) errors.push_back(where + "needs a figure");
        for (std::string_view clip : kStaffClips)
          if (std::find(clips.begin(), clips.end(), clip) == clips.end()) errors.push_back(where + "needs the clip " + std::string(clip));
        // A template without a scale reads as 1 and so fails.
        const Vec3 s = ReadV(t->value("transform", Json::object()), "scale", {1, 1, 1});
        if (std::fabs(s.x - 0.01f) > 1e-6f) errors.push_back(where + "a template stands at root scale 0.01");
      }
    }
  // Counts distinct templates that could be read, so a missing file also shows up here, and a
  // staff table that is not loaded gives 0.
  if (templates.size() != 24) errors.push_back((bundleRoot / "character").string() + ": " + std::to_string(templates.size()) + " staff templates; 24 expected");
  for (const char* f : {"effect/smoke.json", "effect/carSmoke.json", "other/noStaff.json"})
    if (!ReadJsonFile(bundleRoot / f)) errors.push_back((bundleRoot / f).string() + ": missing or malformed");
  for (const char* m : {"Normal", "Fade", "Green", "Glass", "motuoche", "motuocheFade", "M3lunzi", "M3lunziFade", "zhanshipai",
                        "zhanshipaiFade"})
    if (!ReadJsonFile(bundleRoot / "baseasset" / (std::string(m) + ".json")))
      errors.push_back((bundleRoot / "baseasset" / (std::string(m) + ".json")).string() + ": missing material");
  return errors;
}

}  // namespace scenes
