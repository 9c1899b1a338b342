// The indicators: bars grown in game time and faded, the capped satiety bar, the ring, the
// bubble's one-at-a-time rule, the floating amount and the illness countdown.
#include "simulation/students/emoji.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/records/data_manager.hpp"
#include "data/text/localization.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/register_render.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "simulation/register_simulation.hpp"
#include "support/test_environment.hpp"

namespace GF {
namespace {

// Drives the indicators in a bare world and reads back sprite sizes, material values and texts.
// The fixture builds the object tree by hand and hands its parts to the Emoji component; a test
// then calls a Show method and advances the world in fixed steps to look at the middle and the end
// of the animation. The last test instantiates the shipped template instead and checks that it has
// the same child layout, since parts are found by their index.
class EmojiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);
    root = world.CreateObject("Emoji");
    emoji = root->AddComponent<Emoji>();
    // A bar: child 0 a backdrop, child 1 the bar sprite.
    emoji->objSubjectOne = Child(root, "objSubjectOne");
    Child(emoji->objSubjectOne.Get(), "back")->AddComponent<eng::SpriteRenderer>();
    bar = Child(emoji->objSubjectOne.Get(), "bar")->AddComponent<eng::SpriteRenderer>();
    emoji->objRepletion = Child(root, "objRepletion");
    Child(emoji->objRepletion.Get(), "back");
    satiety = Child(emoji->objRepletion.Get(), "bar")->AddComponent<eng::SpriteRenderer>();
    emoji->objProgress = Child(root, "objProgress");
    ring = Child(emoji->objProgress.Get(), "ring")->AddComponent<eng::SpriteRenderer>();
    emoji->objIllProgress = Child(root, "objIllProgress");
    illRing = Child(emoji->objIllProgress.Get(), "ring")->AddComponent<eng::SpriteRenderer>();
    // A placeholder that keeps the time text at child index 2, the place where the shipped object
    // has it too.
    Child(emoji->objIllProgress.Get(), "icon");
    illText = Child(emoji->objIllProgress.Get(), "time")->AddComponent<eng::TextMesh>();
    eng::GameObject* toast = Child(root, "Toast");
    emoji->Toast = toast->AddComponent<eng::SpriteRenderer>();
    emoji->txtMsg = Child(toast, "txtMsg")->AddComponent<eng::TextMesh>();
    emoji->Text = Child(root, "Text")->AddComponent<eng::TextMesh>();
    // The second value is the chance: row 2 shows whenever it is asked for, row 3 never does.
    // There is no row 7, which the bubble test relies on.
    DataManager::Instance().toastDatas = {{2, 1, {"Toast_2_1"}}, {3, 0, {"Toast_3_1"}}};
  }
  // The DataManager is shared by the whole process, so rows left here would reach later tests.
  void TearDown() override { DataManager::Instance().toastDatas.clear(); }
  eng::GameObject* Child(eng::GameObject* parent, const char* name) {
    eng::GameObject* go = world.CreateObject(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
  }
  // Steps at 50 per second of game time. Adding 0.5 rounds to the nearest step, so 0.52 gives 26
  // steps and a product just under a whole number does not lose one.
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 50 + 0.5); i < n; ++i) world.Step(0.02);
  }

  // Creates the objects that the raw pointers below refer to; the fixture never deletes them
  // itself.
  eng::World world;
  eng::GameObject* root = nullptr;
  Emoji* emoji = nullptr;
  eng::SpriteRenderer *bar = nullptr, *satiety = nullptr, *ring = nullptr, *illRing = nullptr;
  eng::TextMesh* illText = nullptr;
};

TEST_F(EmojiTest, ABarGrowsFromTheOldToTheNewValueThenFades) {
  // A skill of 80 raised to 120: 80/160 to 120/200.
  emoji->ShowSubjectOne(0.5f, 0.6f, 1);
  EXPECT_FLOAT_EQ(bar->size.x, 0.16f);
  // Full height is 0.88, so the start value 0.5 gives 0.44. Halfway the value is 0.55 and the
  // height 0.484; at the end 0.6 gives 0.528.
  EXPECT_FLOAT_EQ(bar->size.y, 0.44f);
  EXPECT_EQ(bar->material().color().a, 1);
  Run(0.5);
  EXPECT_NEAR(bar->size.y, 0.484f, 0.002f);
  Run(0.52);
  EXPECT_NEAR(bar->size.y, 0.528f, 1e-4f);
  // 1.02 seconds have passed and the fade may just have begun, hence the wide tolerance.
  EXPECT_NEAR(bar->material().color().a, 1, 0.1f);
  Run(0.3);
  EXPECT_EQ(bar->material().color(), eng::Color(1, 1, 1, 0));
  EXPECT_TRUE(emoji->objSubjectOne->ActiveSelf()) << "it stays, invisible, until its next use";
  // A new call must undo the finished fade and restart from its own old value, not from the height
  // left behind.
  emoji->ShowSubjectOne(0.2f, 0.3f, 1);
  EXPECT_EQ(bar->material().color().a, 1);
  EXPECT_FLOAT_EQ(bar->size.y, 0.2f * 0.88f);
}

TEST_F(EmojiTest, TheSatietyBarStopsAtFullHeight) {
  emoji->ShowRepletion(0.5f, 1.3f, 1);
  Run(1.1);
  // Uncapped, 1.3 would give a height of 1.144.
  EXPECT_NEAR(satiety->size.y, 0.88f, 1e-4f);
}

TEST_F(EmojiTest, TheRingEmptiesOverItsTimeAndHides) {
  emoji->ShowProgress(2);
  EXPECT_TRUE(emoji->objProgress->ActiveSelf());
  EXPECT_EQ(ring->material().GetFloat("_Fill"), 360);
  Run(1);
  // The ring loses 360 degrees in 2 seconds, or 3.6 per step, so a tolerance of 4 allows for one
  // step of difference.
  EXPECT_NEAR(ring->material().GetFloat("_Fill"), 180, 4);
  Run(1.05);
  EXPECT_FALSE(emoji->objProgress->ActiveSelf());
}

TEST_F(EmojiTest, OneBubbleAtATimeAndAnEmptyTextBlocksNothing) {
  emoji->ShowToast(3);  // its chance never comes
  // A bubble that was not shown must leave the flag clear, or it would block the next one.
  EXPECT_FALSE(emoji->isShowing);
  emoji->ShowToast(7);  // no row
  EXPECT_FALSE(emoji->isShowing);
  emoji->ShowToast(2);
  ASSERT_TRUE(emoji->isShowing);
  std::string first = emoji->txtMsg->text();
  EXPECT_EQ(first, Localization::GetValue("Toast_2_1"));
  // Marks the text so that a second call which wrongly replaced the running bubble would be
  // noticed.
  emoji->txtMsg->SetText("kept");
  emoji->ShowToast(2);
  EXPECT_EQ(emoji->txtMsg->text(), "kept");
  Run(0.2);
  EXPECT_EQ(emoji->Toast->material().color().a, 1);
  // 2.6 seconds after the bubble opened it has ended and released the flag, so the next call is
  // accepted.
  Run(2.4);
  EXPECT_FALSE(emoji->isShowing);
  emoji->ShowToast(2);
  EXPECT_TRUE(emoji->isShowing);
}

TEST_F(EmojiTest, TheAmountFloatsUpWithNoDecimals) {
  // 2.5 must become 3: rounding halves to the even number would give 2.
  const std::pair<float, const char*> amounts[] = {{37.6f, "+38"}, {100, "+100"}, {2.5f, "+3"}};
  for (auto [money, text] : amounts) {
    emoji->AddMoney(money);
    EXPECT_EQ(emoji->Text->text(), text);
  }
  eng::Transform& t = emoji->Text->transform();
  // Three amounts were started in a row, yet the text stands at its starting height, so each call
  // begins afresh rather than adding to the last.
  EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.25f);
  EXPECT_FLOAT_EQ(t.LocalPosition().z, 0.5f);
  Run(0.5);
  // Still opaque halfway, so the fade belongs to the second half of the rise from 0.25 to 0.75.
  EXPECT_NEAR(emoji->Text->material().color().a, 1, 0.05f);
  Run(0.52);
  EXPECT_NEAR(t.LocalPosition().y, 0.75f, 1e-4f);
  EXPECT_NEAR(emoji->Text->material().color().a, 0, 1e-4f);
}

TEST_F(EmojiTest, TheIllnessCountdownShowsMinutesAndSeconds) {
  // 125 is 2 minutes and 5 seconds; both parts are padded to two digits, and 600 needs no padding.
  const std::pair<int, const char*> texts[] = {{65, "01:05"}, {125, "02:05"}, {0, "00:00"}, {600, "10:00"}};
  for (auto [s, text] : texts) EXPECT_EQ(Emoji::CountdownText(s), text);
  emoji->ShowIllProgress(65);
  EXPECT_EQ(illText->text(), "01:05");
  Run(30);
  EXPECT_EQ(illText->text(), "00:35");
  // Brings the total to 65.1 seconds, just past the end, where the text must rest at zero and the
  // ring be hidden.
  Run(35.1);
  EXPECT_EQ(illText->text(), "00:00");
  EXPECT_FALSE(emoji->objIllProgress->ActiveSelf());
}

TEST_F(EmojiTest, ItFacesTheMapCameraWhateverItsParentDoes) {
  eng::GameObject* body = world.CreateObject("body");
  root->transform().SetParent(&body->transform(), false);
  body->transform().SetEulerAngles({0, 130, 0});
  // The rotation is read after a step, once the component has had a chance to answer the parent's
  // turn.
  world.Step(0.02);
  eng::Vec3 e = root->transform().EulerAngles();
  eng::Quat want = eng::Quat::Euler({-45, -45, 0});
  // Compares the angle between rotations because different Euler triples can describe the same
  // one; the triple is printed merely to help when it fails.
  EXPECT_LT(eng::Quat::Angle(root->transform().Rotation(), want), 0.01f) << e.x << " " << e.y << " " << e.z;
}

}  // namespace
}  // namespace GF

namespace GF {
namespace {

// The shipped indicator: every field resolves and each part has what the indicator drives.
TEST(ShippedEmoji, EveryIndicatorPartIsThere) {
  eng::World world;
  // Component types have to be registered before Instantiate can create them from the names in the
  // template.
  eng::RegisterRenderComponents();
  RegisterSimulationComponents();
  eng::MaterialLibrary::Instance().UseBundleRoot(std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle/Android");
  eng::TemplateError err;
  std::ifstream in(std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle/Android/other/Emoji.json");
  std::stringstream text;
  text << in.rdbuf();
  auto t = eng::Template::Parse(text.str(), "other/Emoji.json", &err);
  ASSERT_TRUE(t) << err.What();
  eng::GameObject* go = eng::Instantiate(*t, nullptr, &err, true);
  ASSERT_TRUE(go) << err.What();
  Emoji* e = go->GetComponent<Emoji>();
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->Toast && e->txtMsg && e->Text);
  EXPECT_EQ(e->Toast->material().color().a, 0) << "the bubble starts faded out";
  for (eng::GameObject* bar :
       {e->objSubjectOne.Get(), e->objSubjectTwo.Get(), e->objSubjectThree.Get(), e->objSubjectFour.Get(),
        e->objMoto.Get(), e->objYLJ.Get(), e->objWJJ.Get(), e->objZTC.Get(), e->objZZJ.Get(), e->objRepletion.Get()}) {
    ASSERT_TRUE(bar);
    // Index 1 is the bar sprite, as in the fixture. The assert stops the test before the next line
    // would dereference a missing child.
    ASSERT_TRUE(bar->transform().GetChild(1));
    EXPECT_TRUE(bar->transform().GetChild(1)->gameObject().GetComponent<eng::SpriteRenderer>()) << bar->Name();
  }
  for (eng::GameObject* ring : {e->objProgress.Get(), e->objIllProgress.Get()}) {
    ASSERT_TRUE(ring);
    eng::SpriteRenderer* r = ring->transform().GetChild(0)->gameObject().GetComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(r) << ring->Name();
    // The ring is emptied through this material value, so a material without it could not show
    // progress.
    EXPECT_TRUE(r->material().HasFloat("_Fill")) << ring->Name();
  }
  ASSERT_TRUE(e->objIllProgress->transform().GetChild(2));
  EXPECT_TRUE(e->objIllProgress->transform().GetChild(2)->gameObject().GetComponent<eng::TextMesh>());
  EXPECT_TRUE(e->objIll);
  // Runs the countdown on the shipped object, which proves that the text at index 2 is the one
  // being written.
  e->ShowIllProgress(65);
  EXPECT_EQ(e->objIllProgress->transform().GetChild(2)->gameObject().GetComponent<eng::TextMesh>()->text(), "01:05");
}

}  // namespace
}  // namespace GF
