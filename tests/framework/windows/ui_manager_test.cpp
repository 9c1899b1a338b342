// The window manager: open and close orders, focus across the three layers, and the edge cases
// of re-opening, closing inactive or unknown windows, and clearing the screen for the tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/records/data_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/button_audio.hpp"
#include "framework/window_fixture.hpp"

namespace {

using fixture::Events;
using fixture::TestWindow;
using GF::EUILEVELTYPE;
using GF::EUITYPE;
using Steps = std::vector<std::string>;

// Opens and closes test windows through the window manager and judges it by the log of events the
// windows write, by the focus, by the lists of visible windows and by the count of open ones. The
// main fixture builds a launcher before each body, and the second one leaves that to its tests;
// many tests clear the log after their preparation, so that it holds just the step being checked.
// Closing has two stages: the manager forgets a window at once, but its object lives on until the
// world runs a frame. A last test pins the names and numbers of the window types.
class UIManagerTest : public fixture::WindowFixture {
 protected:
  void SetUp() override { BuildLauncher(); }
};

TEST_F(UIManagerTest, ANewWindowIsCreatedGivenItsParametersPlacedFocusedAndEntered) {
  ui->OpenUI(EUITYPE::UIBuild, GF::MVC::Params{3, std::string("x")});
  // The digit after Init is the number of parameters handed over, two here. Init comes after Awake
  // and before the window gets the focus, so a window can rely on its parameters in Resume and
  // Enter.
  EXPECT_EQ(Events(), (Steps{"UIBuild:Awake", "UIBuild:Init2", "UIBuild:Resume", "UIBuild:Enter"}));

  TestWindow* w = Window(EUITYPE::UIBuild);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject().Name(), "UIBuild") << "the \"(Clone)\" suffix is removed";
  EXPECT_EQ(w->transform().Parent(), root->LayerRoot(EUILEVELTYPE::Middle));
  EXPECT_EQ(w->transform().LocalPosition(), eng::Vec3(0, 0, 0));
  EXPECT_EQ(w->transform().LocalScale(), eng::Vec3(1, 1, 1));
  auto* rect = w->GetComponent<eng::RectTransform>();
  EXPECT_EQ(rect->SizeDelta(), eng::Vec2(0, 0));
  EXPECT_EQ(rect->AnchoredPosition(), eng::Vec2(0, 0));
  EXPECT_TRUE(w->handleAble);
  EXPECT_EQ(Focus(), w);
}

TEST_F(UIManagerTest, TheCallbackFormHandsOverTheNewWindowInPlaceOfInit) {
  GF::UIBase* handed = nullptr;
  ui->OpenUI(EUITYPE::UIStar, [&](GF::UIBase* w) {
    handed = w;
    Events().push_back("callback");
  });
  // The callback stands exactly where Init would, before Resume, so what it sets on the window is
  // there when the window takes the focus.
  EXPECT_EQ(Events(), (Steps{"UIStar:Awake", "callback", "UIStar:Resume", "UIStar:Enter"}));
  EXPECT_EQ(handed, ui->GetUI(EUITYPE::UIStar));
}

TEST_F(UIManagerTest, ReopeningAVisibleWindowDoesNothing) {
  ui->OpenUI(EUITYPE::UIBuild, GF::MVC::Params{1});
  TestWindow* first = Window(EUITYPE::UIBuild);
  Events().clear();
  // The number of parameters differs from the first opening, so a second initialisation would show
  // up as Init3.
  ui->OpenUI(EUITYPE::UIBuild, GF::MVC::Params{1, 2, 3});
  // The callback form must not run its callback either, or the caller would set up a window
  // already in use.
  ui->OpenUI(EUITYPE::UIBuild, [](GF::UIBase*) { Events().push_back("callback"); });
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Window(EUITYPE::UIBuild), first);
  EXPECT_EQ(ui->VisibleUI(EUILEVELTYPE::Middle).size(), 1u);
}

TEST_F(UIManagerTest, ATipWindowOverTheHudPausesItUntilItCloses) {
  ui->OpenUI(EUITYPE::UIMain);
  TestWindow* hud = Window(EUITYPE::UIMain);
  Events().clear();
  ui->OpenUI(EUITYPE::UIGuide);
  EXPECT_EQ(Events(), (Steps{"UIGuide:Awake", "UIGuide:Init0", "UIMain:Pause", "UIGuide:Resume", "UIGuide:Enter"}))
      << "the old focus pauses before the new one resumes, both before OnEnter";
  EXPECT_FALSE(hud->handleAble);
  EXPECT_EQ(Focus(), Window(EUITYPE::UIGuide));
  Events().clear();
  ui->CloseUI(EUITYPE::UIGuide);
  // Exit comes last: the closing window gives up the focus, the HUD takes it back, and only then
  // does the closed window leave.
  EXPECT_EQ(Events(), (Steps{"UIGuide:Pause", "UIMain:Resume", "UIGuide:Exit"}));
  EXPECT_EQ(Focus(), hud);
  EXPECT_TRUE(hud->handleAble);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIGuide));
}

TEST_F(UIManagerTest, ClosingTheNewerOfTwoMiddleWindowsFocusesTheOlder) {
  ui->OpenUI(EUITYPE::UIBuild);
  ui->OpenUI(EUITYPE::UIStar);
  TestWindow* older = Window(EUITYPE::UIBuild);
  // The list runs from the newest window to the oldest, which is how the older one comes to be
  // next in line for the focus.
  EXPECT_EQ(ui->VisibleUI(EUILEVELTYPE::Middle), (std::vector<GF::UIBase*>{Window(EUITYPE::UIStar), older}));
  EXPECT_FALSE(older->handleAble);
  ui->CloseUI(Window(EUITYPE::UIStar));
  EXPECT_EQ(Focus(), older);
  EXPECT_TRUE(older->handleAble);
}

TEST_F(UIManagerTest, AWindowOpenedBelowATipWindowIsListedButNotFocused) {
  ui->OpenUI(EUITYPE::UIGuide);
  Events().clear();
  ui->OpenUI(EUITYPE::UIBuild);
  // There is no Resume for UIBuild and no Pause for UIGuide, because the focus stays with the
  // higher layer whatever opens below it.
  EXPECT_EQ(Events(), (Steps{"UIBuild:Awake", "UIBuild:Init0", "UIBuild:Enter"}));
  EXPECT_EQ(Focus(), Window(EUITYPE::UIGuide));
  EXPECT_TRUE(Window(EUITYPE::UIBuild)->handleAble) << "OnEnter makes it handle-able all the same";
}

TEST_F(UIManagerTest, CloseTopUIKeepsTheHudAndTheGivenWindowEvenForWindowsOfThisFrame) {
  // All five are opened without a frame in between, so closing has to work on windows that have
  // not lived through a frame yet.
  for (EUITYPE t : {EUITYPE::UIMain, EUITYPE::UIBuild, EUITYPE::UIGuide, EUITYPE::UIStar, EUITYPE::UITask})
    ui->OpenUI(t);
  // The argument is the window to spare. The HUD is spared without being named, so two of the five
  // stay open.
  ui->CloseTopUI(EUITYPE::UIGuide);
  EXPECT_EQ(ui->OpenCount(), 2u);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UIMain));
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UIGuide));
  EXPECT_TRUE(ui->VisibleUI(EUILEVELTYPE::Middle).empty());
  EXPECT_EQ(Focus(), Window(EUITYPE::UIGuide));
  // The count is taken before the frame runs, while the objects of the three closed windows still
  // exist.
  size_t before = world.ObjectCount();
  world.RunFrames(1);
  EXPECT_LT(world.ObjectCount(), before) << "closed windows are destroyed at the end of the frame";
}

TEST_F(UIManagerTest, ClosingAnInactiveWindowUnlistsItAndTheNextOpenShowsTheSameObject) {
  ui->OpenUI(EUITYPE::UIBuild);
  TestWindow* w = Window(EUITYPE::UIBuild);
  // The object is switched off directly and not through the manager, which therefore still lists
  // the window as visible.
  w->gameObject().SetActive(false);
  Events().clear();
  ui->CloseUI(EUITYPE::UIBuild);
  // Pause without Exit: an inactive window loses the focus and its place in the list, but it is
  // neither told to leave nor destroyed.
  EXPECT_EQ(Events(), (Steps{"UIBuild:Pause"}));
  EXPECT_TRUE(ui->VisibleUI(EUILEVELTYPE::Middle).empty());
  EXPECT_EQ(Window(EUITYPE::UIBuild), w) << "kept in the table";

  // The capture starts after the first close, so the message can only come from the second, which
  // finds the window in the table but no longer in the list.
  eng::LogCapture log;
  ui->CloseUI(EUITYPE::UIBuild);
  EXPECT_TRUE(log.Contains("RemoveVisibleUIObj UIBuild not in VisibleList"));

  // A destroyed object would be gone after this frame, so the checks below also prove that the
  // window was not queued for destruction.
  world.RunFrames(1);
  Events().clear();
  // The parameter is dropped on this path: the kept window is switched on again and focused, not
  // initialised.
  ui->OpenUI(EUITYPE::UIBuild, GF::MVC::Params{1});
  EXPECT_EQ(Events(), (Steps{"UIBuild:Resume"})) << "no Init, no OnEnter";
  EXPECT_EQ(Window(EUITYPE::UIBuild), w);
  EXPECT_TRUE(w->gameObject().ActiveSelf());
}

TEST_F(UIManagerTest, ClosingATypeThatWasNeverOpenedChangesAndLogsNothing) {
  ui->OpenUI(EUITYPE::UIMain);
  Events().clear();
  eng::LogCapture log;
  // UIRank has no template, so a close that tried to create the window first would leave a message
  // in the log.
  ui->CloseUI(EUITYPE::UIRank);
  ui->CloseUI(static_cast<GF::UIBase*>(nullptr));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ui->OpenCount(), 1u);
}

TEST_F(UIManagerTest, AClosedWindowIsMadeAnewAtItsNextOpening) {
  ui->OpenUI(EUITYPE::UIBuild);
  // The reference turns false once its object is destroyed, which a plain pointer could not tell.
  eng::Ref<TestWindow> old(Window(EUITYPE::UIBuild));
  ui->CloseUI(EUITYPE::UIBuild);
  // The pointer form is needed here, since the type stopped leading to the window with the first
  // close.
  ui->CloseUI(old.Get());  // a second close in the same frame runs OnExit only once
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "UIBuild:Exit"), 1);
  ui->OpenUI(EUITYPE::UIBuild);
  // Compared before the frame runs, while the old object still occupies its memory, so the new
  // window cannot happen to get the same address.
  EXPECT_NE(Window(EUITYPE::UIBuild), old.Get());
  world.RunFrames(1);
  EXPECT_FALSE(old) << "the old object is gone";
  // The frame that removes the old object must not take the new window of the same type with it.
  EXPECT_NE(Window(EUITYPE::UIBuild), nullptr);
}

TEST_F(UIManagerTest, MissingTemplatesAndTemplatesWithoutAWindowAreReported) {
  eng::LogCapture log;
  ui->OpenUI(EUITYPE::UIRank);
  ui->OpenUI(EUITYPE::UIScore);
  EXPECT_TRUE(log.Contains("no window template 'UIRank'"));
  EXPECT_TRUE(log.Contains("the template 'UIScore' has no window component"));
  // A failed opening leaves no entry in the table and does not touch the focus.
  EXPECT_EQ(ui->OpenCount(), 0u);
  EXPECT_EQ(Focus(), nullptr);
}

TEST_F(UIManagerTest, ATemplateDeclaringAnotherTypeIsKeptUnderTheTypeItWasOpenedAs) {
  eng::LogCapture log;
  ui->OpenUI(EUITYPE::UIDaily);  // its template says UIStar
  EXPECT_TRUE(log.Contains("the template 'UIDaily' declares the window type 'UIStar'"));
  TestWindow* w = Window(EUITYPE::UIDaily);
  ASSERT_NE(w, nullptr);
  // The manager overwrites the declared type with the requested one. The window and its table
  // entry then agree, and the close below finds it under UIDaily.
  EXPECT_EQ(w->UIType, EUITYPE::UIDaily);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIStar));
  ui->CloseUI(EUITYPE::UIDaily);
  EXPECT_EQ(ui->OpenCount(), 0u) << "closing it forgets it";
}

TEST_F(UIManagerTest, CameraShieldedWindowsSayWhenTheyEnterAndLeave) {
  // A listener that keeps the flag carried by each ShieldCamera notification, in order of arrival.
  class Shield : public GF::ComponentEx {
   public:
    std::vector<std::string> ListNotificationInterests() override { return {GF::MSG::ShieldCamera}; }
    void HandleNotification(const GF::MVC::INotification& n) override { seen.push_back(n.BodyAs<bool>()); }
    std::vector<bool> seen;
  };
  auto* camera = world.CreateObject("MapCamera")->AddComponent<Shield>();
  // UIBuild opens first and closes last around the shielded window. If it sent notifications too,
  // the record would hold four flags instead of two.
  ui->OpenUI(EUITYPE::UIBuild);  // not shielded
  ui->OpenUI(EUITYPE::UINetCheck);
  ui->CloseUI(EUITYPE::UINetCheck);
  ui->CloseUI(EUITYPE::UIBuild);
  EXPECT_EQ(camera->seen, (std::vector<bool>{true, false}));
}

TEST_F(UIManagerTest, EveryButtonOfAWindowGetsItsClickSoundIncludingHiddenOnes) {
  ui->OpenUI(EUITYPE::UIBuild);
  TestWindow* w = Window(EUITYPE::UIBuild);
  for (const char* path : {"Panel/btnOk", "Panel/btnLater"}) {
    ASSERT_NE(w->Control<eng::Button>(path), nullptr) << path;
    // Exactly one component is expected, so attaching the sound twice fails here as well as
    // forgetting it.
    EXPECT_EQ(w->FindControl(path)->GetComponents<GF::ButtonAudio>().size(), 1u) << path;
  }
  EXPECT_EQ(w->Control<eng::Button>("Panel/missing"), nullptr);
}

TEST_F(UIManagerTest, ADelayedButtonShowsAfterTheAdvertDelayInRealTime) {
  ui->OpenUI(EUITYPE::UIBuild);
  TestWindow* w = Window(EUITYPE::UIBuild);
  eng::Button* later = w->Control<eng::Button>("Panel/btnLater");
  // The wait is the configured advert delay plus the 1.0 s passed below. With a delay of 2 s the
  // button would be due at 3 s, and the checks fall at 2.95 s and 3.05 s.
  const double wait = GF::DataManager::Instance().config.AdsDelay + 1.0;
  eng::Time::SetTimeScale(0);  // a paused game still shows it
  w->Delay2ShowButton(later, 1.0f);
  world.RunRealSeconds(wait - 0.05, 0.01);
  EXPECT_FALSE(later->gameObject().ActiveSelf());
  world.RunRealSeconds(0.1, 0.01);
  EXPECT_TRUE(later->gameObject().ActiveSelf());
  EXPECT_LT(later->transform().LocalScale().x, 1.0f) << "it scales in";
  // By now 0.35 s have passed since the button was due, enough for the scaling to reach full size.
  world.RunRealSeconds(0.3, 0.01);
  EXPECT_FLOAT_EQ(later->transform().LocalScale().x, 1.0f);
}

TEST_F(UIManagerTest, ADelayedButtonOfAClosedWindowIsForgotten) {
  ui->OpenUI(EUITYPE::UIBuild);
  TestWindow* w = Window(EUITYPE::UIBuild);
  // An own delay of 0 still leaves the advert delay to wait, so the window closes while the button
  // is pending.
  w->Delay2ShowButton(w->Control<eng::Button>("Panel/btnLater"), 0.0f);
  ui->CloseUI(w);
  // Runs one second past the due time, by which the window's object is destroyed. A timer still
  // holding the button would act on a dead object.
  world.RunRealSeconds(GF::DataManager::Instance().config.AdsDelay + 1.0, 0.05);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIBuild));
}

TEST_F(UIManagerTest, TheRootSwitchesTheCanvasBetweenCameraAndOverlay) {
  auto* canvas = root->GetComponent<eng::Canvas>();
  root->ChangeRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->renderMode, eng::RenderMode::ScreenSpaceOverlay);
  root->ChangeRenderMode(eng::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->renderMode, eng::RenderMode::ScreenSpaceCamera);
  // Going back to camera mode has to leave the canvas tied to the UI camera, not just change the
  // mode.
  EXPECT_EQ(canvas->WorldCamera(), ui->UICamera());
}

TEST_F(UIManagerTest, TypedLookUpFindsOpenWindowsByTypeOrClass) {
  ui->OpenUI(EUITYPE::UIStar);
  EXPECT_EQ(ui->GetUI<TestWindow>(), Window(EUITYPE::UIStar));
  // Giving a type narrows the search to that type: the open UIStar is a TestWindow too, but it is
  // no answer for UIBuild.
  EXPECT_EQ(ui->GetUI<TestWindow>(EUITYPE::UIBuild), nullptr);
  EXPECT_EQ(ui->UICamera(), root->GetUICamera());
  EXPECT_NE(ui->UICamera(), nullptr);
}

// Has no SetUp of its own, so nothing is built beforehand and each test chooses how its root comes
// about.
class UIRootWithoutCameraTest : public fixture::WindowFixture {};

// The window root and manager as the shipped launcher scene builds them.
TEST_F(UIRootWithoutCameraTest, TheLauncherSceneGivesTheRootItsCameraAndThreeLayers) {
  std::ifstream file(std::string(GAME_CONTENT_DIR) + "/Scenes/Launcher.json");
  ASSERT_TRUE(file) << "Launcher.json";
  const eng::Json scene = eng::Json::parse(file);
  eng::LogCapture log;
  for (const char* name : {"UIRoot", "UIManager"}) {
    // Only the two named nodes are built, not the whole scene. An object without a name reads as
    // an empty one and is passed over.
    auto node = std::find_if(scene["objects"].begin(), scene["objects"].end(),
                             [name](const eng::Json& o) { return o.value("name", "") == name; });
    ASSERT_NE(node, scene["objects"].end()) << name;
    eng::TemplateError error;
    ASSERT_NE(eng::InstantiateNode(std::make_shared<const eng::Json>(*node), "Launcher", nullptr, &error, true), nullptr)
        << error.What();
  }
  // This is the message the next test expects when the camera is missing, so its absence shows
  // that the root found one.
  EXPECT_FALSE(log.Contains("找不到UI相机"));
  ASSERT_NE(GF::UIManager::Instance, nullptr);
  ui = GF::UIManager::Instance;
  root = ui->GetUIRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(ui->UICamera(), nullptr);
  const std::pair<EUILEVELTYPE, const char*> layers[] = {
      {EUILEVELTYPE::Main, "MainRoot"}, {EUILEVELTYPE::Middle, "MiddleRoot"}, {EUILEVELTYPE::Tip, "TipRoot"}};
  for (const auto& [level, name] : layers) {
    ASSERT_NE(root->LayerRoot(level), nullptr) << name;
    EXPECT_EQ(root->LayerRoot(level)->gameObject().Name(), name);
    EXPECT_EQ(root->LayerRoot(level)->Parent(), &root->transform());
  }
}

TEST_F(UIRootWithoutCameraTest, WindowsGoUnderTheCanvasItselfAndTheFaultIsLogged) {
  // The capture has to start before the launcher is built, because the message is logged during
  // the build.
  eng::LogCapture log;
  BuildLauncher(/*withCamera=*/false);
  EXPECT_TRUE(log.Contains("找不到UI相机"));
  EXPECT_EQ(ui->UICamera(), nullptr);
  ui->OpenUI(EUITYPE::UIBuild);
  EXPECT_EQ(Window(EUITYPE::UIBuild)->transform().Parent(), &root->transform());
}

TEST(UITypes, MemberNamesAndValuesRoundTrip) {
  // A sample of types with their numbers written out. Inserting or reordering a member shifts the
  // numbers after it and fails here.
  struct Case {
    GF::EUITYPE type;
    int value;
    const char* name;
  } cases[] = {{EUITYPE::UIEquipmentLevelUp, 0, "UIEquipmentLevelUp"}, {EUITYPE::UISetting, 6, "UISetting"},
               {EUITYPE::UIMain, 9, "UIMain"},         {EUITYPE::UILoading, 10, "UILoading"},
               {EUITYPE::UIStaffMarket, 20, "UIStaffMarket"}, {EUITYPE::UIGuide, 21, "UIGuide"},
               {EUITYPE::UICloud, 34, "UICloud"},       {EUITYPE::UIExamResult, 39, "UIExamResult"},
               {EUITYPE::UIPellory, 43, "UIPellory"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
    EXPECT_EQ(GF::UITypeName(c.type), c.name);
    EXPECT_EQ(GF::ParseUIType(c.name), c.type);
    // The parser takes the number as text too, so "21" gives UIGuide just as the name does.
    EXPECT_EQ(GF::ParseUIType(std::to_string(c.value)), c.type);
  }
  EXPECT_EQ(GF::kUITypeCount, 44);
  // Valid numbers run from 0 to 43, so 44 is the first one refused. Names must match in case,
  // which rules out "uimain".
  EXPECT_FALSE(GF::ParseUIType("44").has_value());
  EXPECT_FALSE(GF::ParseUIType("uimain").has_value());
  EXPECT_EQ(static_cast<int>(GF::EUILEVELTYPE::Tip), 2);
  EXPECT_EQ(GF::ParseUILevel("Middle"), GF::EUILEVELTYPE::Middle);
}

}  // namespace
