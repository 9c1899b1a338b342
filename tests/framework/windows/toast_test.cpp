// Toasts: one at a time, the task-complete highlight, game-time timing, and the level-up
// banners, several at once.
#include <gtest/gtest.h>

#include <string>

#include "data/register_data.hpp"
#include "data/text/localization.hpp"
#include "data/text/localization_text.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/register_ui.hpp"
#include "engine/ui/text.hpp"
#include "framework/register_framework.hpp"
#include "framework/windows/ui_toast.hpp"

namespace {

using GF::UIToast;

// Loads the toast from a test template into a bare world and checks how long it shows, what it
// shows and when it lets the next one in. ShowToast() takes a text or key, a height and a flag
// that says whether the text is a localisation key; a call made while a toast is showing is
// dropped. Level-up banners run separately, each as its own copy beneath the toast object. The
// constructor registers the component types before it instantiates the template, since the
// template names them. Run() advances real time, which the time scale turns into game time.
class ToastTest : public ::testing::Test {
 protected:
  ToastTest() {
    eng::Paths::SetContentDir(GAME_CONTENT_DIR);  // the localised texts
    eng::RegisterUiComponents();
    eng::RegisterPlatformComponents();
    GF::RegisterDataComponents();
    GF::RegisterFrameworkComponents();
    eng::AttachPlatformServices(world);
    eng::TemplateError error;
    auto tmpl = eng::Template::Load(std::string(GAME_TEST_DIR) + "/fixtures/Toast.json", &error);
    EXPECT_TRUE(tmpl.has_value()) << error.What();
    // The object keeps the template's own name; the banners made later are recognised by their
    // "(Clone)" ending.
    eng::GameObject* go = eng::Instantiate(*tmpl, nullptr, &error, /*keepName=*/true);
    EXPECT_NE(go, nullptr) << error.What();
    toast = go->GetComponent<UIToast>();
  }
  // Found by position: the highlight is the second child of the toast's canvas, so the template's
  // child order matters.
  eng::GameObject* Highlight() { return &toast->canvas()->transform().GetChild(1)->gameObject(); }
  // Frames of game time, in steps of 0.01 s of real time.
  void Run(double realSeconds) { world.RunRealSeconds(realSeconds, 0.01); }

  eng::World world;
  UIToast* toast = nullptr;
};

TEST_F(ToastTest, OnlyTheFirstOfTwoToastsInOneFrameShows) {
  ASSERT_EQ(UIToast::Instance, toast);
  toast->ShowToast("first", 0, false);
  toast->ShowToast("second", 0, false);
  EXPECT_TRUE(toast->isShow());
  EXPECT_EQ(toast->txtToast()->text, "first");
  Run(1.0);
  toast->ShowToast("third", 0, false);
  EXPECT_EQ(toast->txtToast()->text, "first") << "dropped, not queued";
  // Together 1.8 s, just past the 1.75 s a toast lasts, so the next one is accepted.
  Run(0.8);
  EXPECT_FALSE(toast->isShow());
  toast->ShowToast("fourth", 0, false);
  EXPECT_EQ(toast->txtToast()->text, "fourth");
}

TEST_F(ToastTest, TheTaskCompleteKeyShowsTheHighlightAndNoOtherDoes) {
  toast->ShowToast("93030", 300, true);
  EXPECT_TRUE(Highlight()->ActiveSelf());
  EXPECT_FALSE(toast->txtToast()->text.empty());
  EXPECT_EQ(toast->txtToast()->text, GF::Localization::GetValue("93030")) << "a key shows its localised text";
  Run(0.5);
  // The second argument is the height the toast comes to rest at, and by half a second it is there
  // and fully opaque.
  EXPECT_FLOAT_EQ(toast->canvas()->transform().LocalPosition().y, 300);
  EXPECT_FLOAT_EQ(toast->canvas()->alpha, 1);
  // 0.5 + 1.4 = 1.9 s, so the toast has ended and its state must be reset for the next use.
  Run(1.4);
  EXPECT_FALSE(Highlight()->ActiveSelf());
  EXPECT_EQ(toast->canvas()->transform().LocalPosition(), eng::Vec3(0, 0, 0)) << "put back when done";
  EXPECT_FLOAT_EQ(toast->canvas()->alpha, 0);

  // Also a localised toast, but with another key: the highlight depends on the key and not on the
  // flag.
  toast->ShowToast("93031", 150, true);
  EXPECT_FALSE(Highlight()->ActiveSelf());
}

TEST_F(ToastTest, SwitchingTheToastOffMidToastLetsTheNextOneShow) {
  toast->ShowToast("93030", 300, true);
  Run(0.5);
  // Switching the object off cuts the toast short, so everything its normal end would reset has to
  // be reset here too. If it still counted as showing, every later toast would be dropped.
  toast->gameObject().SetActive(false);
  EXPECT_FALSE(toast->isShow());
  EXPECT_FALSE(Highlight()->ActiveSelf());
  EXPECT_FLOAT_EQ(toast->canvas()->alpha, 0) << "the cut-off toast is hidden";
  EXPECT_EQ(toast->canvas()->transform().LocalPosition(), eng::Vec3(0, 0, 0));

  toast->gameObject().SetActive(true);
  toast->ShowToast("next", 100, false);
  EXPECT_TRUE(toast->isShow());
  EXPECT_EQ(toast->txtToast()->text, "next");
  Run(0.5);
  // The new toast runs its full course with its own height of 100, with nothing left over from the
  // one cut off at 300.
  EXPECT_FLOAT_EQ(toast->canvas()->alpha, 1);
  EXPECT_FLOAT_EQ(toast->canvas()->transform().LocalPosition().y, 100);
  Run(1.4);
  EXPECT_FALSE(toast->isShow());
}

TEST_F(ToastTest, AToastLastsOneAndThreeQuarterSecondsOfGameTime) {
  struct Case {
    float timeScale;
    double lasts;  // real seconds
  } cases[] = {{1.0f, 1.75}, {2.0f, 0.875}};
  for (const Case& c : cases) {
    // At double speed 1.75 s of game time pass in 1.75 / 2 = 0.875 s of real time.
    eng::Time::SetTimeScale(c.timeScale);
    toast->ShowToast("x", 0, false);
    // Looks 0.03 s before and 0.03 s after the expected end, which leaves room for the steps of
    // 0.01 s. The toast is over by the end of each case, so the next case's call is not dropped.
    Run(c.lasts - 0.03);
    EXPECT_TRUE(toast->isShow()) << "time scale " << c.timeScale;
    Run(0.06);
    EXPECT_FALSE(toast->isShow()) << "time scale " << c.timeScale;
  }
}

TEST_F(ToastTest, TheBannerKeyIsTheFirstNonZeroSkillProperty) {
  // Properties are tried in order from 1 to 4: {0, 2, 1, 0} stops at the second and gives
  // "930092", though the third is set too. All zeros give an empty key.
  struct Case {
    double p1, p2, p3, p4;
    const char* key;
  } cases[] = {{5, 1, 1, 1, "930091"}, {0, 2, 1, 0, "930092"}, {0, 0, 0.5, 0, "930093"},
               {0, 0, 0, 7, "930094"}, {0, 0, 0, 0, ""}};
  for (const Case& c : cases) {
    // Properties are numbered from 1, so slot 0 is only a filler.
    double v[] = {0, c.p1, c.p2, c.p3, c.p4};
    EXPECT_EQ(UIToast::LevelUpKey([&](int i) { return v[i]; }), c.key);
  }
}

TEST_F(ToastTest, LevelUpBannersRunSideBySideAndAreRemovedAfterwards) {
  struct FakeEquipment {
    // Only property 3 is set, which leads to the key "930093" checked below.
    int GetCurPropertyWithLink(int index) const { return index == 3 ? 4 : 0; }
  } equipment;
  toast->ShowLevelUpToast(equipment);
  Run(0.3);
  toast->ShowLevelUpToast(equipment);
  auto banners = [&] {
    std::vector<eng::GameObject*> out;
    // A destroyed object can remain among the children for a while, so those already marked for
    // removal are left out.
    for (eng::Transform* t : toast->transform().Children())
      if (t->gameObject().Name() == "LevelUp(Clone)" && !t->gameObject().IsDestroying()) out.push_back(&t->gameObject());
    return out;
  };
  ASSERT_EQ(banners().size(), 2u);
  // Children are listed in the order they were added, so the second banner is the later one. No
  // frame has run since, and it still stands at its starting height of 200.
  eng::GameObject* newest = banners()[1];
  EXPECT_TRUE(newest->ActiveSelf());
  EXPECT_EQ(newest->transform().LocalPosition(), eng::Vec3(0, 200, 0));
  EXPECT_EQ(newest->GetComponentInChildren<GF::LocalizationText>()->Key(), "930093");
  // The first banner is now 1.2 s old and the second 0.9 s, so both are still within their time.
  Run(0.9);  // a banner lasts 1.25 s
  EXPECT_EQ(banners().size(), 2u);
  // 1.3 s and 1.0 s: only the first has run out. Each banner keeps its own time.
  Run(0.1);
  EXPECT_EQ(banners().size(), 1u);
  // The second banner reaches 1.3 s and goes as well.
  Run(0.3);
  EXPECT_TRUE(banners().empty());
  EXPECT_FALSE(toast->isShow()) << "banners do not block toasts";
}

}  // namespace
