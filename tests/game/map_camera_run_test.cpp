// The map camera on a shipped map played through the whole game: a tap on an unbuilt building
// opens its build window, and a drag moves the rig within its bounds.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "data/tables/data_table_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/input_system.hpp"
#include "engine/ui/screen.hpp"
#include "framework/windows/ui_manager.hpp"
#include "game/game_app.hpp"
#include "simulation/camera/camera_control.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map.hpp"
#include "support/temp_folder.hpp"
#include "windows/recorded_window.hpp"

namespace GF::test {
namespace {

// Plays the game headless and works the pointer from the per-frame callback, as a script keyed to
// the number of frames since the map came up. A tap comes first, then a look at the window it
// opened, then a drag, each on its own frames so that the game can react in between. Names and
// positions are copied into locals on the way, and the checks read them after the run.
class MapCameraRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    eng::BuildSettings::Install(eng::BuildSettings::Load(eng::BuildSettings::DefaultFile()));
    eng::Device::Install(std::make_unique<eng::FakeDevice>());
    // The queue and the tables are shared by the whole process, so leftovers of an earlier test
    // are dropped first.
    eng::MainThreadQueue::Main().Clear();
    DataTableManager::Instance().DestroyAllDataTables();
    options_.dataDir = folder_.path() / "data";
    options_.contentDir = GAME_CONTENT_DIR;
    // Has to cover the loading as well as the 19 scripted frames, 0 to 18.
    options_.seconds = 6;
    options_.print = [](const std::string&) {};
  }
  void TearDown() override {
    // Done before the fixture's folder is deleted, so the settings left in place do not depend on
    // it.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    DataTableManager::Instance().DestroyAllDataTables();
    eng::MainThreadQueue::Main().Clear();
  }
  eng::test::TempFolder folder_;
  GameAppOptions options_;
};

bool MapIsUp(eng::World& world) {
  if (!CameraControl::Instance || !Map::Instance || !UIManager::Instance) return false;
  for (const auto& go : world.Objects())
    if (go->Name() == "imgProgress" && go->ActiveInHierarchy()) return false;  // the loading window
  return true;
}

TEST_F(MapCameraRunTest, ATapOnAnUnbuiltBuildingOpensItsBuildWindowAndADragMovesTheRig) {
  // The first frame with the map up raises this to 0; frames spent loading do not count.
  int frame = -1;
  std::string tapped;  // the world is gone once the run ends
  std::string opened;
  eng::Vec3 before{}, after{};
  eng::Vec2 dragAt{};
  options_.onFrame = [&](eng::World& world) {
    if (!MapIsUp(world)) return;
    ++frame;
    CameraControl& rig = *CameraControl::Instance;
    eng::InputSystem& input = world.Service<eng::InputSystem>();
    eng::Camera* cam = rig.mainCamera();
    if (frame == 0) {
      const eng::Vec2 screen{static_cast<float>(eng::Screen::Width()), static_cast<float>(eng::Screen::Height())};
      for (const eng::Ref<Building>& ref : Map::Instance->Buildings) {
        Building* b = ref.Get();
        if (!b || b->Level > 0) continue;
        // Aims one unit above the building's position.
        const eng::Vec3 p = cam->WorldToScreenPoint(b->transform().Position() + eng::Vec3{0, 1, 0});
        if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
        // Being on screen is not enough, as something else may lie in front. The point is used
        // only if the game's own picking returns this building and no equipment.
        const CameraControl::TapPick pick = CameraControl::PickAt(cam->ScreenPointToRay({p.x, p.y}));
        if (pick.building != b || pick.equipment) continue;
        tapped = b->gameObject().Name();
        input.PointerDown({p.x, p.y});
        // Kept for the release one frame later at the same point, which makes it a tap, and as the
        // start of the drag.
        dragAt = {p.x, p.y};
        break;
      }
    } else if (frame == 1) {
      input.PointerUp(dragAt);
    } else if (frame == 3) {
      // If the window is missing or was never opened, the name stays empty and the comparison at
      // the end fails.
      if (auto* w = UIManager::Instance->GetUI<RecordedWindow>(EUITYPE::UIBuild); w && !w->opened.empty())
        opened = std::any_cast<Building*>(w->opened[0][0])->gameObject().Name();
      // Closed before the drag, so that the window does not lie over the map when the pointer goes
      // down.
      UIManager::Instance->CloseUI(EUITYPE::UIBuild);
    } else if (frame == 5) {
      before = rig.transform().Position();
      input.PointerDown(dragAt);
    } else if (frame > 5 && frame <= 15) {
      // Moves 30 pixels a frame, from 30 at frame 6 to 300 at frame 15, where the release then
      // happens.
      input.PointerMove(dragAt + eng::Vec2{30.0f * static_cast<float>(frame - 5), 0});
    } else if (frame == 16) {
      input.PointerUp(dragAt + eng::Vec2{300, 0});
    } else if (frame == 18) {
      after = rig.transform().Position();
    }
  };
  GameAppResult r = RunHeadless(options_);
  ASSERT_EQ(r.exitCode, GameAppResult::kOk);
  // A shorter run would leave the later position at zero and make the drag check meaningless.
  ASSERT_GT(frame, 18) << "the map was playing for long enough";
  // Needed before the comparison below: with nothing tapped both names would be empty and equal.
  ASSERT_FALSE(tapped.empty()) << "an unbuilt building lies open to a tap";
  EXPECT_EQ(opened, tapped);
  EXPECT_LT(after.x, before.x - 1) << "dragging right moves the view left";
}

}  // namespace
}  // namespace GF::test
