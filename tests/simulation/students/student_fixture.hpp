// A street (mask 1) from x -20 to 20, a door (mask 3) at (0, 0, 5) and a room (mask 2) behind it,
// with a MapPoint whose facility lists have their way in and way out at the door, and students
// made from a small character: agent, clips, shadow and an indicator with a bubble and a label.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/records/data_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_graph.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/register_render.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/register_simulation.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"
#include "support/test_environment.hpp"

namespace GF::studenttest {

// The positions match nodes of the graph built below: E0 and E1 are the ends of the street, N0 and
// GatePos share the node at x -10, A0 is the one at x 10, In and Out are the door and Q0 is the
// far node of the room. Move one here and the graph has to follow. Several lists of the MapPoint
// name the same Door object, so those facilities share its three children.
inline constexpr const char* kPoints = R"({"name": "Points", "children": [
  {"name": "MapPoint", "components": [{"type": "MapPoint", "EnterPos": "EnterPos", "AIPos": "AIPos",
     "NpcPos": "NpcPos", "ToiletPos": "Door", "RegistrationPos": "Door", "SubjectOnePos": "Door",
     "Yiwushi": "Door", "ShopNode": "Door", "GatePos": "GatePos"}],
   "children": [
     {"name": "EnterPos", "children": [{"name": "E0", "transform": {"position": [-20, 0, 0]}},
                                       {"name": "E1", "transform": {"position": [20, 0, 0]}}]},
     {"name": "AIPos", "children": [{"name": "A0", "transform": {"position": [10, 0, 0]}}]},
     {"name": "NpcPos", "children": [{"name": "N0", "transform": {"position": [-10, 0, 0]}}]},
     {"name": "Door", "children": [{"name": "In", "transform": {"position": [0, 0, 5]}},
                                   {"name": "Out", "transform": {"position": [0, 0, 5]}},
                                   {"name": "Q0", "transform": {"position": [5, 0, 10]}}]},
     {"name": "GatePos", "transform": {"position": [-10, 0, 0]}}]}]})";

// The masks are bits: 1 for the street, 2 for the room, and 3 at the door, which belongs to both
// and is the only link between them. The way from E0 to Q0 runs over nodes 1, 2, 3, 6, 7 and 8 and
// is 10 + 10 + 5 + 5 + 5 = 35 long.
inline std::shared_ptr<eng::NavGraph> StreetAndRoom() {
  auto g = std::make_shared<eng::NavGraph>();
  int id = 1;
  for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) g->AddNode(id++, {x, 0, 0}, 1);  // 1..5
  g->AddNode(6, {0, 0, 5}, 3);
  g->AddNode(7, {0, 0, 10}, 2);
  g->AddNode(8, {5, 0, 10}, 2);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}, {7, 8}}) g->AddEdge(a, b);
  return g;
}

class StudentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::UseTestWritableDir();
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    // With a fixed seed, whatever is drawn from this source comes out the same in each run.
    eng::Random::SetSeed(5);
    world = std::make_unique<eng::World>();
    eng::RegisterRenderComponents();
    // The component types are registered before the scene is made, as the template names MapPoint
    // by its type in text.
    RegisterSimulationComponents();
    world->Service<eng::NavigationService>().SetGraph("Launcher", StreetAndRoom());
    eng::TemplateError err;
    auto t = eng::Template::Parse(kPoints, "Scenes/Street.json", &err);
    ASSERT_TRUE(t) << err.What();
    ASSERT_TRUE(eng::Instantiate(*t, nullptr, &err, true)) << err.What();
    manager = world->CreateObject("GameManager")->AddComponent<GameManager>();
    Client::SceneIndex = 0;
    // Bubble ids the tests use, always shown, with lines of the shipped localisation.
    DataManager::Instance().toastDatas = {{11, 1, {"Toast_2_1"}}, {39, 1, {"Toast_39_1"}}, {12, 1, {"Toast_3_1"}}};
  }
  void TearDown() override {
    // The data manager outlives the test, so the bubbles are taken out again. Destroying the world
    // takes the manager object with it, and the pointer must not be used after this.
    DataManager::Instance().toastDatas.clear();
    world.reset();
  }

  // A person standing at x on the street, as the population makes one, in state.
  Student* Make(float x = 0, State state = State::Npc, bool withAgent = true) {
    eng::GameObject* go = world->CreateObject("xueyuannan1_1");
    go->transform().SetPosition({x, 0, 0});
    world->CreateObject("yingzi")->transform().SetParent(&go->transform(), false);
    // Without an agent the person can stand but has nothing to walk the graph with.
    if (withAgent) {
      eng::NavAgent* agent = go->AddComponent<eng::NavAgent>();
      agent->rotationSpeed = 0;
    }
    eng::Animation* anim = go->AddComponent<eng::Animation>();
    for (const char* c :
         {"walk", "run", "limpwalk", "idle1", "idle2", "lineup", "sitidle1", "lineupandfood", "checkout"}) {
      eng::AnimationClip clip;
      clip.name = c;
      // The clip lineup lasts 4.167 seconds and the others one, so a test that waits for a clip to
      // end has to allow for the longer one.
      clip.length = std::string(c) == "lineup" ? 4.167f : 1.0f;
      clip.loop = true;
      anim->AddClip(clip);
    }
    eng::GameObject* emojiObject = world->CreateObject("Emoji");
    emojiObject->transform().SetParent(&go->transform(), false);
    Emoji* emoji = emojiObject->AddComponent<Emoji>();
    eng::GameObject* toast = world->CreateObject("Toast");
    toast->transform().SetParent(&emojiObject->transform(), false);
    emoji->Toast = toast->AddComponent<eng::SpriteRenderer>();
    emoji->txtMsg = toast->AddComponent<eng::TextMesh>();
    eng::GameObject* label = world->CreateObject("Text");
    label->transform().SetParent(&emojiObject->transform(), false);
    emoji->Text = label->AddComponent<eng::TextMesh>();
    // The student is added after the agent, the clips and the bubble, so all its parts are in
    // place when InitData runs.
    Student* s = go->AddComponent<Student>();
    StudentData d("xueyuannan1_1");
    d.curState = static_cast<int>(state);
    // When the student refuses the record the result is null, although the half-made object stays
    // in the world.
    if (!s->InitData(d)) return nullptr;
    return s;
  }

  // Frames of 1/30 s until done() or the seconds of game time have passed; true if done.
  template <class F>
  bool RunUntil(F done, double seconds, double dt = 1.0 / 30.0) {
    // The limit is in game time, read from the world's clock. The condition is asked only after a
    // step, so at least one frame passes even if it already holds, and with 0 seconds no frame
    // runs and the result is false.
    double end = world->clock().time + seconds;
    while (world->clock().time < end) {
      world->Step(dt);
      if (done()) return true;
    }
    return false;
  }
  void RunFor(double seconds, double dt = 1.0 / 30.0) {
    // The condition never holds, so the whole time is run. The last frame may carry the clock past
    // the end by less than one step.
    RunUntil([] { return false; }, seconds, dt);
  }

  std::unique_ptr<eng::World> world;
  GameManager* manager = nullptr;
  // The capture begins with the fixture, before SetUp, so lines logged while the scene is made are
  // in it too.
  eng::LogCapture log;
};

}  // namespace GF::studenttest
