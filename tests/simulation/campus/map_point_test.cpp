// The map's anchor points: lists and single points resolved from the scene, random getters, and
// the pick-up spots' draw.
#include "simulation/campus/map_point.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "simulation/register_simulation.hpp"

namespace GF {
namespace {

// Loads a tiny map from inline JSON and checks how its anchor points are resolved and drawn. The
// component's fields hold paths relative to its own object, so "../NpcNode" climbs to the map root
// first. A list field takes the children of the named object as its entries, while a single field
// takes the object itself. Each test creates a World before calling Load and then works on the
// returned component. Seeds are fixed before the random draws so that the results repeat.
constexpr const char* kScene = R"({"name": "Map9", "children": [
  {"name": "MapPoint", "components": [{"type": "MapPoint", "EnterPos": "EnterPos", "RegistrationPos": "RegistrationPos",
     "PickNode": "PickNode", "GatePos": "GatePos", "NpcNode": "../NpcNode"}],
   "children": [
     {"name": "EnterPos", "children": [{"name": "E0", "transform": {"position": [-40, 0, 0]}},
                                       {"name": "E1", "transform": {"position": [40, 0, 0]}}]},
     {"name": "RegistrationPos", "transform": {"position": [0, 0, 10]},
      "children": [{"name": "In", "transform": {"position": [1, 0, 0]}}, {"name": "Out"}, {"name": "Q0"}]},
     {"name": "PickNode", "children": [{"name": "S0"}, {"name": "S1"}, {"name": "S2"}]},
     {"name": "GatePos", "transform": {"position": [0, 0, -5]}}]},
  {"name": "NpcNode"}]})";

// Registers the component types before instantiating, since the JSON names them as text. A scene
// that fails to build gives null, which the caller's ASSERT turns into the end of the test.
MapPoint* Load() {
  RegisterSimulationComponents();
  eng::TemplateError err;
  auto t = eng::Template::Parse(kScene, "Scenes/Map9.json", &err);
  EXPECT_TRUE(t) << err.What();
  eng::GameObject* root = eng::Instantiate(*t, nullptr, &err, true);
  EXPECT_TRUE(root) << err.What();
  return root ? root->GetComponentInChildren<MapPoint>(true) : nullptr;
}

TEST(MapPoint, ListsAndPointsComeFromTheScene) {
  eng::World world;
  eng::LogCapture log;
  MapPoint* mp = Load();
  ASSERT_TRUE(mp);
  EXPECT_EQ(MapPoint::Instance, mp);
  ASSERT_EQ(mp->RegistrationPos.size(), 3u);
  EXPECT_EQ(mp->RegistrationPos[0]->Name(), "In");
  EXPECT_EQ(mp->RegistrationPos[2]->Name(), "Q0");
  // Positions are in world space: the child's local x of 1 plus the parent's z of 10.
  EXPECT_FLOAT_EQ(mp->RegistrationPos[0]->transform().Position().x, 1);
  EXPECT_FLOAT_EQ(mp->RegistrationPos[0]->transform().Position().z, 10);
  EXPECT_EQ(mp->GatePos->Name(), "GatePos");
  EXPECT_EQ(mp->NpcNode->Path(), "Map9/NpcNode");
  // Fields the scene leaves out stay an empty list or a null point, and the last check shows they
  // are not logged as broken references.
  EXPECT_TRUE(mp->ToiletPos.empty());  // not named by this scene
  EXPECT_FALSE(mp->GuidePos);
  ASSERT_EQ(mp->_DicPick.size(), 3u);
  for (const auto& [spot, taken] : mp->_DicPick) EXPECT_FALSE(taken);
  EXPECT_FALSE(log.Contains("no object"));
}

TEST(MapPoint, RandomGettersDrawEveryEntryAndAnEmptyListLogs) {
  eng::World world;
  MapPoint* mp = Load();
  ASSERT_TRUE(mp);
  eng::Random::SetSeed(7);
  std::set<float> xs;
  // The set drops repeats, so equality proves both that each entry comes up and that no other
  // position does. An even draw would miss one of two entries in 50 tries with a chance of about 2
  // in 2^50.
  for (int i = 0; i < 50; ++i) xs.insert(mp->GetEnterPos().x);
  EXPECT_EQ(xs, (std::set<float>{-40, 40}));
  eng::LogCapture log;
  // An empty list gives a position with x 0 and a log line naming the list, instead of indexing
  // into nothing.
  EXPECT_EQ(mp->GetBornPos().x, 0);
  EXPECT_TRUE(log.Contains("BornPos"));
}

TEST(MapPoint, PickSpotsAreDrawnAmongTheFreeOnesUntilNoneIsLeft) {
  eng::World world;
  MapPoint* mp = Load();
  ASSERT_TRUE(mp);
  eng::Random::SetSeed(3);
  std::set<std::string> taken;
  for (int i = 0; i < 3; ++i) {
    eng::Transform* spot = mp->GetPickPos();
    ASSERT_TRUE(spot);
    // insert reports false for a name already in the set, which would mean a spot was given out
    // twice.
    EXPECT_TRUE(taken.insert(spot->gameObject().Name()).second) << "a taken spot was drawn again";
  }
  EXPECT_EQ(mp->GetPickPos(), nullptr);  // all taken: none, and no endless draw

  eng::Transform* s1 = &mp->PickNode->transform().Children()[1]->gameObject().transform();
  // PickUp makes the spot free again. With the other two still taken, the next draw has a single
  // possible result, and it takes S1 once more.
  mp->PickUp(s1);
  EXPECT_EQ(mp->GetPickPos(), s1);
  mp->PickUp(nullptr);  // ignored

  // With S0 taken, S1 and S2 come up about evenly.
  for (auto& entry : mp->_DicPick) entry.second = false;
  // Entry 0 is S0, because the entries follow the order of PickNode's children.
  mp->_DicPick[0].second = true;
  std::map<std::string, int> counts;
  // Each spot is returned at once, so the same two are free for every draw. About 200 each is
  // expected, with a standard deviation of 10. A draw that slid from a taken spot to its neighbour
  // would give S1 about 267 and S2 about 133, failing the limit of 150.
  for (int i = 0; i < 400; ++i) {
    eng::Transform* spot = mp->GetPickPos();
    ASSERT_TRUE(spot);
    ++counts[spot->gameObject().Name()];
    mp->PickUp(spot);
  }
  // Uses count because operator[] would insert the missing name.
  EXPECT_EQ(counts.count("S0"), 0u);
  EXPECT_GT(counts["S1"], 150);
  EXPECT_GT(counts["S2"], 150);
}

}  // namespace
}  // namespace GF
