// The map camera rig: focus, move, reset, follow and shield by notification, the tap test that
// opens the build and level-up windows, and the scrolling fountain.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/error_policy.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/shape_colliders.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/silent_audio_backend.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/register_render.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/touch_camera.hpp"
#include "engine/ui/touch_input_controller.hpp"
#include "framework/hub/facade.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/window_fixture.hpp"
#include "simulation/camera/camera_control.hpp"
#include "simulation/camera/fountain.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/register_simulation.hpp"
#include "engine/testing/ui_test_driver.hpp"
#include "windows/recorded_window.hpp"
#include "windows/register_windows.hpp"

namespace {

using GF::CameraControl;
using GF::MSG;
using GF::MVC::Params;

// A rig as the map scenes have it, straight above the origin and looking down, so screen
// pixels map plainly onto the ground.
const char* kRig = R"({
  "name": "CameraRig",
  "components": [
    {"type": "CameraControl", "offset": [1, 0, -2], "mainCamera": "MainCamera",
     "touchInputController": ".", "touchCamera": "."},
    {"type": "TouchInputController"},
    {"type": "TouchCamera", "camera": "MainCamera", "minZoom": 10, "maxZoom": 60}
  ],
  "children": [
    {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 50, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 40, "farClipPlane": 400}]}
  ]
})";

// Puts the rig in a launcher world and drives it through its public surface. Tests send
// notifications through the Facade, step the world with Frame or Frames, then read the rig's
// position, the camera's size and the control's own fields. Nothing is expected to have moved
// until a frame has run after the notification.
class MapCameraTest : public fixture::WindowFixture {
 protected:
  // The component types are registered before the rig is instantiated, because the template refers
  // to them by name. The rig pointers are taken from the finished object, and the closing Frame
  // gives the rig one step before a test body begins.
  MapCameraTest() {
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    GF::RegisterSimulationComponents();
    GF::RegisterWindowsComponents();
    GF::AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
    BuildLauncher();
    eng::GameObject* audioGo = world.CreateObject("AudioManager");
    audioGo->AddComponent<eng::AudioSource>();
    audioGo->AddComponent<eng::AudioSource>();
    audioGo->AddComponent<GF::AudioManager>();
    // Forgets clips recorded so far, so sounds from earlier set-up do not count towards this test.
    eng::Audio::Silent()->ClearRecord();
    eng::TemplateError error;
    auto t = eng::Template::Parse(kRig, "rig.json", &error);
    rigGo = eng::Instantiate(*t, nullptr, &error, true);
    cc = rigGo->GetComponent<CameraControl>();
    cam = cc->mainCamera();
    Frame();
  }
  void Frame(double dt = 1.0 / 30) { world.Step(dt); }
  // Runs whole steps of 1/30 s. The small tolerance absorbs rounding in the sum, so 0.6 s is 18
  // steps and not sometimes 19.
  void Frames(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) Frame();
  }
  void Send(const char* name, std::any body = {}) { GF::MVC::Facade::getInstance().SendNotification(name, std::move(body)); }
  // Params matches this overload exactly, so a parameter list comes here rather than being turned
  // into a std::any by the overload above.
  void Send(const char* name, Params p) { GF::MVC::Facade::getInstance().SendNotification(name, std::move(p)); }
  eng::GameObject* Target(const char* name, eng::Vec3 at) {
    eng::GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(at);
    return go;
  }
  eng::Vec3 RigAt() const { return rigGo->transform().Position(); }

  eng::GameObject* rigGo;
  CameraControl* cc;
  eng::Camera* cam;
  eng::UiTestDriver driver{world};
};

TEST_F(MapCameraTest, FocusMoveAndResetRememberThePlayersZoom) {
  eng::GameObject* a = Target("A", {10, 0, 20});
  eng::GameObject* b = Target("B", {-6, 0, 4});
  // One notification and what must hold 0.6 s after it. The target is null for a reset.
  struct Step {
    const char* msg;
    eng::GameObject* target;
    int size;  // reset: the body, 0 for none
    float expectedSize;
    bool following;
  };
  // A reset after two focuses returns to 40, the size before the first one, and not to 25. A move
  // does not count as a focus, so the reset after it leaves the size at 20 even though its body
  // asks for 30. After a real focus the body wins and gives 30.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"focus then reset", {{MSG::FocusObj, a, 25, 25, true}, {MSG::ResetCamera, nullptr, 0, 40, false}}},
      {"two focuses then reset",
       {{MSG::FocusObj, a, 25, 25, true}, {MSG::FocusObj, b, 30, 30, true}, {MSG::ResetCamera, nullptr, 0, 40, false}}},
      {"reset unfocused", {{MSG::ResetCamera, nullptr, 0, 40, false}}},
      {"reset after a move", {{MSG::MoveCamera, b, 20, 20, false}, {MSG::ResetCamera, nullptr, 30, 20, false}}},
      {"reset with a size", {{MSG::FocusObj, a, 25, 25, true}, {MSG::ResetCamera, nullptr, 30, 30, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one rig, so size, focus state and position are put back by hand. followObj
    // needs no clearing because the steps of each case end with a reset, which stops the
    // following; a live target would pull the rig away from the origin again.
    cam->orthographicSize = 40;
    cc->isFocus = false;
    cc->curSize = 0;
    rigGo->transform().SetPosition({0, 0, 0});
    // Where the rig should be. Only a focus or a move changes it, so a reset sent first expects
    // the origin.
    eng::Vec3 over{0, 0, 0};
    for (const Step& s : c.steps) {
      // This compares pointers, not text. It works because the table holds the very same MSG
      // constants.
      if (s.msg == MSG::ResetCamera) {
        s.size ? Send(s.msg, s.size) : Send(s.msg);
      } else {
        Send(s.msg, Params{s.target, s.size});
        // The rig does not stop on the target itself but at the target plus the offset (1, 0, -2):
        // for A at (10, 0, 20) that is (11, 0, 18).
        over = cc->TargetPoint(*s.target);
      }
      // A glide lasts 0.5 s, so 0.6 s covers the whole of it and the start of following. A shorter
      // wait would read a size still in motion.
      Frames(0.6);
      EXPECT_NEAR(cam->orthographicSize, s.expectedSize, 1e-3);
      EXPECT_TRUE(eng::Approx(RigAt(), over)) << "the camera stays over the last target";
      EXPECT_EQ(cc->followObj.GetLive() != nullptr, s.following);
    }
  }
  EXPECT_FLOAT_EQ(cc->curSize, 30) << "a given size is remembered (the last case)";
  // The template starts this at 60. Five resets have been sent by now, and the expected value is
  // still just 10 higher.
  EXPECT_FLOAT_EQ(cc->touchCamera()->maxZoom, 70) << "a reset raises the maximum zoom";
}

TEST_F(MapCameraTest, GlidesRunInRealTimeWithOutQuadAndKeepTheHeight) {
  // The rig's height of 3 differs from the target's 7, so the last check can tell which of the two
  // is kept.
  rigGo->transform().SetPosition({0, 3, 0});
  eng::GameObject* a = Target("A", {10, 7, 20});
  // With a time scale of 0 game time stands still, so the glide can only advance by the real step
  // given to Frame.
  world.clock().timeScale = 0;
  Send(MSG::MoveCamera, Params{a, 20});
  Frame(0.25);  // made before this frame's tweens, so it moves in this frame
  // OutQuad at half time: 0.75 of the way.
  EXPECT_NEAR(cam->orthographicSize, 40 - 20 * 0.75f, 0.05);
  // The goal in x is 10 + 1 = 11, so three quarters of the way from 0 is 8.25. The size has by
  // then gone from 40 to 25 on its way to 20.
  EXPECT_NEAR(RigAt().x, 11 * 0.75f, 0.05);
  Frames(0.5);
  EXPECT_TRUE(eng::Approx(RigAt(), {11, 3, 18})) << "x and z plus offset; the rig's own height";
}

TEST_F(MapCameraTest, FollowTracksTheObjectUntilItIsGone) {
  eng::GameObject* car = Target("Car", {2, 0, 2});
  Send(MSG::FocusObj, Params{car, 30});
  Frames(0.2);
  EXPECT_EQ(cc->followObj.GetLive(), nullptr) << "following waits for the size glide";
  // Together with the 0.2 s above this makes 0.7 s, past the end of the 0.5 s glide.
  Frames(0.5);
  ASSERT_EQ(cc->followObj.GetLive(), car);
  car->transform().SetPosition({8, 0, -4});
  // One frame is enough to catch up, since following sets the position without a glide: (8, 0, -4)
  // plus the offset is (9, 0, -6).
  Frame();
  EXPECT_TRUE(eng::Approx(RigAt(), {9, 0, -6}));
  eng::GameObject* other = Target("Other", {-3, 0, 5});
  Send(MSG::FollowObj, other);
  Frame();
  EXPECT_TRUE(eng::Approx(RigAt(), {-2, 0, 3})) << "at once, no glide";
  eng::GameObject::Destroy(other);
  // Destruction takes effect at the end of a frame. The first step removes the object, and the
  // second runs the rig with the target really gone.
  Frame();
  Frame();
  EXPECT_TRUE(eng::Approx(RigAt(), {-2, 0, 3})) << "stays where it was";
}

TEST_F(MapCameraTest, AFocusOrMoveOnAGoneTargetIsIgnored) {
  eng::GameObject* a = Target("A", {10, 0, 20});
  eng::GameObject::Destroy(a);  // pending until the end of the frame
  eng::LogCapture log;
  Send(MSG::FocusObj, Params{a, 25});
  // The cast matters: a bare nullptr would be stored in the std::any as std::nullptr_t, and
  // reading it back as a GameObject pointer would fail on the type instead of testing a null
  // target.
  Send(MSG::MoveCamera, Params{static_cast<eng::GameObject*>(nullptr), 25});
  Frames(0.6);
  EXPECT_FALSE(cc->isFocus);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 40);
  EXPECT_TRUE(eng::Approx(RigAt(), {0, 0, 0}));
  // One message for the target awaiting destruction and one for the null target, so both
  // notifications are covered.
  EXPECT_EQ(log.Count("the target is gone"), 2u);
}

TEST_F(MapCameraTest, ShieldSwitchesBothControllerPartsButNotTaps) {
  Send(MSG::ShieldCamera, true);
  EXPECT_FALSE(cc->touchInputController()->Enabled());
  EXPECT_FALSE(cc->touchCamera()->Enabled());
  Send(MSG::ShieldCamera, false);
  EXPECT_TRUE(cc->touchInputController()->Enabled());
  EXPECT_TRUE(cc->touchCamera()->Enabled());
}

// Taps: a building at the screen centre with one piece of equipment, under a blocker or not.
class MapTapTest : public MapCameraTest {
 protected:
  // The building's box is 10 wide around the origin and ends at x = 5, while the equipment's box
  // spans x = 8 to 12, so a tap point hits one or the other. The tops lie at y = 1 and y = 2, the
  // heights that the tests aim at.
  MapTapTest() {
    buildingGo = Target("M1kemu2", {0, 0, 0});
    buildingGo->SetLayer(8);
    buildingGo->AddComponent<eng::BoxCollider>()->size = {10, 2, 10};
    building = buildingGo->AddComponent<GF::Building>();
    eng::GameObject* piece = world.CreateObject("Car", &buildingGo->transform());
    piece->transform().SetLocalPosition({10, 0, 0});
    equipment = piece->AddComponent<GF::Equipment>();
    // The collider sits on a child of the equipment's object. A tap that hits it has to find the
    // Equipment on the parent and the Building one level further up.
    eng::GameObject* model = world.CreateObject("body", &piece->transform());
    model->SetLayer(12);
    model->AddComponent<eng::BoxCollider>()->size = {4, 4, 4};
    Frame();
  }
  // The parameter hides the fixture's world member inside this method. The depth returned by the
  // camera is dropped.
  eng::Vec2 ScreenOf(eng::Vec3 world) const {
    const eng::Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Press, hold for the given game seconds, release `moved` pixels away.
  void Tap(eng::Vec2 at, double held, float moved = 0) {
    driver.TouchBegin(0, at);
    Frame();
    // The world scales each step, so the step is divided by the time scale to make every pass 0.01
    // game seconds: at scale 2 it is 0.005 s of real time. A scale of 0 would divide by zero and
    // takes the plain 0.01.
    const double dt = world.clock().timeScale > 0 ? 0.01 / world.clock().timeScale : 0.01;
    for (double t = 0; t < held - 1e-9; t += 0.01) Frame(dt);
    driver.TouchEnd(0, at + eng::Vec2{moved, 0});
    Frame();
  }
  // A window that does not exist gives an empty list, so callers can compare counts without a null
  // check.
  std::vector<Params> Opened(GF::EUITYPE type) const {
    auto* w = ui->GetUI<GF::RecordedWindow>(type);
    return w ? w->opened : std::vector<Params>{};
  }
  // Counts since the record was last cleared, so a caller that wants the clicks of one tap takes
  // the difference before and after it.
  int Btn() const {
    int n = 0;
    for (const auto& p : eng::Audio::Silent()->Played()) n += p.clip == "BTN";
    return n;
  }
  // Closes both windows whichever one is open, then runs a frame before the next tap.
  void CloseAll() {
    ui->CloseUI(GF::EUITYPE::UIBuild);
    ui->CloseUI(GF::EUITYPE::UIEquipmentLevelUp);
    Frame();
  }

  eng::GameObject* buildingGo;
  GF::Building* building;
  GF::Equipment* equipment;
};

TEST_F(MapTapTest, OnlyAShortStillPressIsATap) {
  // Both limits are exclusive for the move: 29 px still opens and 30 px does not. The hold is
  // measured in game seconds, which the two cases at scale 2 separate from real time.
  struct Case {
    double held;
    float moved;
    float timeScale;
    bool opens;
  } cases[] = {
      {0.05, 0, 1, true},  {0.29, 29, 1, true}, {0.29, 30, 1, false}, {0.35, 0, 1, false},
      {0.29, 0, 2, true},   // 0.145 s of real time
      {0.32, 0, 2, false},  // 0.16 s of real time is already over 0.3 s scaled
  };
  const eng::Vec2 centre = ScreenOf({0, 1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " s, " << c.moved << " px, x" << c.timeScale);
    world.clock().timeScale = c.timeScale;
    const size_t before = Opened(GF::EUITYPE::UIBuild).size();
    // Starts half the distance to the left, so press and release lie evenly around the centre. For
    // 30 px that is 15 px on either side.
    Tap(centre - eng::Vec2{c.moved / 2, 0}, c.held, c.moved);
    EXPECT_EQ(Opened(GF::EUITYPE::UIBuild).size(), before + (c.opens ? 1 : 0));
    EXPECT_FLOAT_EQ(cc->pressTime, 0) << "reset after every release";
    CloseAll();
  }
}

TEST_F(MapTapTest, LayersAndLevelsChooseTheWindow) {
  // The box is 30 high, so its top is at y = 15, between the camera at y = 50 and the building. It
  // is thin, and only the blocked case taps straight down on it.
  eng::GameObject* blocker = Target("Tree", {0, 0, 0});
  blocker->SetLayer(15);
  blocker->AddComponent<eng::BoxCollider>()->size = {1, 30, 1};
  struct Case {
    const char* name;
    eng::Vec3 at;
    bool blocked;
    int level;
    GF::EUITYPE window;
    // What the window must have been opened with, in order. An empty list means that neither
    // window may open, and the window field then plays no part.
    std::vector<std::any> params;
    int btn;
  } cases[] = {
      {"building unbuilt", {0, 1, 3}, false, 0, GF::EUITYPE::UIBuild, {building}, 1},
      {"building built", {0, 1, 3}, false, 1, GF::EUITYPE::UIEquipmentLevelUp, {building}, 0},
      {"equipment", {10, 2, 0}, false, 0, GF::EUITYPE::UIEquipmentLevelUp, {building, equipment, 1}, 0},
      {"equipment of a built building", {10, 2, 0}, false, 1, GF::EUITYPE::UIEquipmentLevelUp, {building, equipment, 1}, 0},
      {"blocked", {0, 1, 0}, true, 0, GF::EUITYPE::UIBuild, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The level decides only for taps on the building: 0 opens the build window, 1 the level-up
    // window. The equipment cases expect the same result at both levels.
    building->Level = c.level;
    blocker->SetActive(c.blocked);
    const int btn = Btn();
    Tap(ScreenOf(c.at), 0.1);
    const std::vector<Params> build = Opened(GF::EUITYPE::UIBuild), level = Opened(GF::EUITYPE::UIEquipmentLevelUp);
    const std::vector<Params>& got = c.window == GF::EUITYPE::UIBuild ? build : level;
    if (c.params.empty()) {
      EXPECT_TRUE(build.empty() && level.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(build.size() + level.size(), 1u) << "one window only";
      ASSERT_EQ(got[0].size(), c.params.size());
      // any_cast needs the exact stored type and throws on another one, so these checks cover the
      // types of the parameters as well as their values.
      EXPECT_EQ(std::any_cast<GF::Building*>(got[0][0]), building);
      if (c.params.size() == 3) {
        EXPECT_EQ(std::any_cast<GF::Equipment*>(got[0][1]), equipment);
        EXPECT_EQ(std::any_cast<int>(got[0][2]), 1);
      }
    }
    EXPECT_EQ(Btn() - btn, c.btn);
    // Without this a window from one case would still be there in the next, which expects exactly
    // one opening in total.
    CloseAll();
  }
}

TEST_F(MapTapTest, APressBegunOverAWindowOpensNothing) {
  // A full-screen window element under the press, gone before the release.
  eng::GameObject* panel = world.CreateObject("Panel", &root->transform());
  auto* rt = panel->AddComponent<eng::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the panel over its whole parent.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  panel->AddComponent<eng::Image>();
  driver.TouchBegin(0, ScreenOf({0, 1, 3}));
  // The press has to be handled while the panel is still there. Hiding it before this frame would
  // make it an ordinary tap on the building.
  Frame();
  panel->SetActive(false);
  Frame();
  driver.TouchEnd(0, ScreenOf({0, 1, 3}));
  Frame();
  EXPECT_TRUE(Opened(GF::EUITYPE::UIBuild).empty());
  EXPECT_FALSE(CameraControl::canDrag);

  // A press and release within one frame leaves the press open; a press over the window then
  // still opens nothing through it.
  driver.TapAt(ScreenOf({0, 1, 3}));
  Frame();
  panel->SetActive(true);
  Frame();
  // The point is the same one over the building, but the panel covers it again. An opening now
  // could only come from the earlier press that was left open.
  driver.TouchBegin(0, ScreenOf({0, 1, 3}));
  Frame();
  panel->SetActive(false);
  driver.TouchEnd(0, ScreenOf({0, 1, 3}));
  Frame();
  EXPECT_TRUE(Opened(GF::EUITYPE::UIBuild).empty());
}

TEST_F(MapCameraTest, FountainScrollsTheTextureOnceASecondUntilDestroyed) {
  eng::GameObject* water = world.CreateObject("Fountain");
  auto* renderer = water->AddComponent<eng::ModelRenderer>();
  water->AddComponent<GF::Fountain>();
  Frame(0.0);  // starts: the tween is made and takes its first step in the next frame
  // The offset grows by 1 a second and wraps: after 1.1 s it is 0.1, not 1.1.
  struct Check {
    double after;
    float y;
  } checks[] = {{0.25, 0.25f}, {1.1, 0.1f}};
  // Runs on across the checks, so the second one adds 17 steps to the first 5 instead of starting
  // over.
  double at = 0;
  for (const Check& c : checks) {
    while (at < c.after - 1e-9) {
      Frame(0.05);
      at += 0.05;
    }
    EXPECT_NEAR(renderer->material().MainTextureOffset().x, 0, 1e-6);
    EXPECT_NEAR(renderer->material().MainTextureOffset().y, c.y, 1e-3) << "at " << c.after << " s";
  }
  // The count covers every running tween, so only the difference shows that the fountain's own
  // tween ended with it.
  const size_t tweens = eng::Tweens::ActiveCount();
  eng::GameObject::Destroy(water);
  Frame();
  EXPECT_EQ(eng::Tweens::ActiveCount(), tweens - 1);
}

TEST_F(MapCameraTest, RigMissingItsPartsIsNamedAndStaysStill) {
  eng::LogCapture log;
  eng::TemplateError error;
  auto t = eng::Template::Parse(R"({"name": "Bare", "components": [{"type": "CameraControl"}]})", "bare.json", &error);
  eng::GameObject* bare = eng::Instantiate(*t, nullptr, &error, true);
  EXPECT_TRUE(log.Contains("'Bare' CameraControl has no mainCamera touchInputController touchCamera"));
  auto* bareCc = bare->GetComponent<CameraControl>();
  eng::GameObject* a = Target("A", {10, 0, 20});
  // Called on the component directly, because a notification would also reach the fixture's
  // complete rig. With its parts missing, neither call may move the object.
  bareCc->FocusObj(a, 25);
  bareCc->ShieldCamera(true);
  Frames(0.6);
  EXPECT_TRUE(eng::Approx(bare->transform().Position(), {0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(MapCameraTest, MalformedRigAndFountainFieldsFailTheLoadNamingFileAndObject) {
  // Each component has one bad field: a wrong type, a negative speed, an array that is too short,
  // or a duration that is zero or given as text.
  struct Case {
    const char* component;
    const char* field;
  } cases[] = {
      {R"({"type": "CameraControl", "offset": "far"})", "offset"},
      {R"({"type": "CameraControl", "moveSpeed": -1})", "moveSpeed"},
      {R"({"type": "TouchCamera", "minZoom": "near"})", "minZoom"},
      {R"({"type": "TouchCamera", "boundsMax": [1]})", "boundsMax"},
      {R"({"type": "Fountain", "duration": 0})", "duration"},
      {R"({"type": "Fountain", "duration": "1"})", "duration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    eng::NonStrictScope lenient;
    eng::LogCapture log;
    // The component is placed on a child, so the reported path must name both the root and the
    // object at fault.
    const std::string text =
        std::string(R"({"name": "Map9", "children": [{"name": "Rig", "components": [)") + c.component + "]}]}";
    eng::TemplateError error;
    auto t = eng::Template::Parse(text, "Scenes/Map9.json", &error);
    // The text is well-formed JSON, so parsing succeeds and the bad value only shows when the
    // object is built. One bad field on a child then makes the whole instantiation return null.
    ASSERT_TRUE(t);
    EXPECT_EQ(eng::Instantiate(*t, nullptr, &error, true), nullptr);
    EXPECT_EQ(error.file, "Scenes/Map9.json");
    EXPECT_EQ(error.objectPath, "Map9/Rig");
    EXPECT_EQ(error.field, c.field);
  }
}

}  // namespace
