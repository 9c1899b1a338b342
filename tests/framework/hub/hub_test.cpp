// The notification hub and the component base, driven through real components in a small world.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/error_policy.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"

namespace {

using GF::MSG;
using GF::MVC::Facade;
using GF::MVC::INotification;
using GF::MVC::NotificationValueError;
using GF::MVC::Params;

// Drives the notification hub through real components: a listener registers its interests when it
// is added to an active object, and a send calls it back synchronously. Each listener writes
// "label:name" to a shared log and then runs an optional handler, which tests use to destroy,
// register, throw or send again in the middle of a send. The hub is a single instance reached
// through the facade, so it outlives each test's world and depends on listeners unregistering when
// their world goes. The first tests use no world and pin the message texts instead.
class Listener : public GF::ComponentEx {
 public:
  using Handler = std::function<void(Listener&, const INotification&)>;
  // The log is borrowed, not owned, so it must still exist whenever this listener is notified.
  Listener(std::string label, std::vector<std::string> interests, std::vector<std::string>* log, Handler onNote = {})
      : label_(std::move(label)), interests_(std::move(interests)), log_(log), onNote_(std::move(onNote)) {}

  std::vector<std::string> ListNotificationInterests() override { return interests_; }
  void HandleNotification(const INotification& n) override {
    // Logged before the handler runs, so a call whose handler throws still leaves its entry.
    log_->push_back(label_ + ":" + n.Name());
    if (onNote_) onNote_(*this, n);
  }

 private:
  std::string label_;
  std::vector<std::string> interests_;
  std::vector<std::string>* log_;
  Handler onNote_;
};

class HubTest : public ::testing::Test {
 protected:
  // Adding the component to a fresh active object registers it at once, so tests can send straight
  // away without stepping a frame. The order of Make calls is therefore the order of hearing.
  Listener* Make(const std::string& label, std::vector<std::string> interests, Listener::Handler h = {}) {
    auto* go = world.CreateObject(label);
    return go->AddComponent<Listener>(label, std::move(interests), &log, std::move(h));
  }
  void Send(const std::string& name) { Facade::getInstance().SendNotification(name); }
  // Counts over the whole hub, not just this test's world, so the exact counts below hold only if
  // earlier worlds left nothing registered.
  size_t Observers(const std::string& name) { return Facade::getInstance().view().ObserverCount(name); }

  eng::World world;
  std::vector<std::string> log;
};

TEST(MsgNames, SixtySevenConstantsWithTheirTexts) {
  constexpr auto all = MSG::All();
  static_assert(all.size() == 67);
  // A set drops repeats, so a size of 67 proves that no two constants share a text.
  std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), 67u);
  int withoutPrefix = 0;
  for (std::string v : all)
    if (v.rfind("MSG_", 0) != 0) {
      // Reached when "MSG_" is not found at position 0; MedicalComplete is the single constant
      // allowed here.
      ++withoutPrefix;
      EXPECT_EQ(v, "MedicalComplete");
    }
  EXPECT_EQ(withoutPrefix, 1);
  // The spellings differ on purpose of the check: "Dininghall" has a small h here and "DiningHall"
  // a capital one below. Making them alike would change the text that listeners match.
  EXPECT_STREQ(MSG::DininghallComplete, "MSG_DininghallComplete");
  EXPECT_STREQ(MSG::DiningHallPay, "MSG_DiningHallPay");
  EXPECT_STREQ(MSG::RegistrComplete, "MSG_RegistrComplete");
  EXPECT_STREQ(MSG::ReSetGetMoney, "MSG_ReSetGetMoney");
  EXPECT_STREQ(MSG::C14, "MSG_C14");
  // These names live outside MSG::All(), so adding one of them to that list would fail here as
  // well as break the count.
  for (const char* literal : {GF::MSGLiteral::InitOver, GF::MSGLiteral::PlayAds, GF::MSGLiteral::SpeedUp,
                              GF::MSGLiteral::StopExamTask, GF::MSGLiteral::UpdateMinGain,
                              GF::MSGLiteral::EnterMiniGame2})
    EXPECT_EQ(unique.count(literal), 0u) << literal << " is sent as a literal, not an MSG constant";
  EXPECT_STREQ(GF::MSGLiteral::InitOver, "InitOver");
  EXPECT_STREQ(GF::MSGLiteral::EnterMiniGame2, "MSG_EnterMiniGame2");
}

// Every name as the game's handlers spell it; a single wrong letter silently cuts a sender
// off from its listeners, so each text is pinned here.
TEST(MsgNames, EveryNameHasItsExactText) {
  struct Name {
    const char* constant;
    const char* text;
  };
  const Name names[] = {
      {MSG::A11, "MSG_A11"}, {MSG::A12, "MSG_A12"}, {MSG::A13, "MSG_A13"},
      {MSG::A14, "MSG_A14"}, {MSG::AddExp, "MSG_AddExp"}, {MSG::B11, "MSG_B11"},
      {MSG::B12, "MSG_B12"}, {MSG::B13, "MSG_B13"}, {MSG::B14, "MSG_B14"},
      {MSG::BuildEquipment, "MSG_BuildEquipment"}, {MSG::BuyHp, "MSG_BuyHp"}, {MSG::C11, "MSG_C11"},
      {MSG::C12, "MSG_C12"}, {MSG::C13, "MSG_C13"}, {MSG::C14, "MSG_C14"},
      {MSG::CarBreak, "MSG_CarBreak"}, {MSG::CarRepair, "MSG_CarRepair"}, {MSG::ChangeData, "MSG_ChangeData"},
      {MSG::ChangeStaff, "MSG_ChangeStaff"}, {MSG::ChangeVolume, "MSG_ChangeVolume"}, {MSG::DiningHallPay, "MSG_DiningHallPay"},
      {MSG::DininghallComplete, "MSG_DininghallComplete"}, {MSG::EnableExam, "MSG_EnableExam"}, {MSG::ExamBack, "MSG_ExamBack"},
      {MSG::FireStaff, "MSG_FireStaff"}, {MSG::FocusObj, "MSG_FocusObj"}, {MSG::FollowObj, "MSG_FollowObj"},
      {MSG::GetMiniGameKey, "MSG_GetMiniGameKey"}, {MSG::HasRoad, "MSG_HasRoad"}, {MSG::MiniGame, "MSG_MiniGame"},
      {MSG::MoveCamera, "MSG_MoveCamera"}, {MSG::NpcEventFail, "MSG_NpcEventFail"}, {MSG::OpenStaffMarket, "MSG_OpenStaffMarket"},
      {MSG::ReCheck, "MSG_ReCheck"}, {MSG::ReCheckMoney, "MSG_ReCheckMoney"}, {MSG::ReSetGetMoney, "MSG_ReSetGetMoney"},
      {MSG::ReSetMiniGame, "MSG_ReSetMiniGame"}, {MSG::RecruitStaff, "MSG_RecruitStaff"}, {MSG::RefreshEquipmentData, "MSG_RefreshEquipmentData"},
      {MSG::RegistrComplete, "MSG_RegistrComplete"}, {MSG::ResetCamera, "MSG_ResetCamera"}, {MSG::ResetTaskPos, "MSG_ResetTaskPos"},
      {MSG::SCComplete, "MSG_SCComplete"}, {MSG::SaveData, "MSG_SaveData"}, {MSG::ShieldCamera, "MSG_ShieldCamera"},
      {MSG::ShopComplete, "MSG_ShopComplete"}, {MSG::ShopOver, "MSG_ShopOver"}, {MSG::ShowAddMoneyEffect, "MSG_ShowAddMoneyEffect"},
      {MSG::ShowLevelUpPanel, "MSG_ShowLevelUpPanel"}, {MSG::StopMiniAudio, "MSG_StopMiniAudio"}, {MSG::SubjectFourComplete, "MSG_SubjectFourComplete"},
      {MSG::SubjectOneComplete, "MSG_SubjectOneComplete"}, {MSG::SubjectThreeComplete, "MSG_SubjectThreeComplete"}, {MSG::SubjectTwoComplete, "MSG_SubjectTwoComplete"},
      {MSG::ToiletComplete, "MSG_ToiletComplete"}, {MSG::ToiletWashing, "MSG_ToiletWashing"}, {MSG::UpdateStaffInfo, "MSG_UpdateStaffInfo"},
      {MSG::UpdateTaskMsg, "MSG_UpdateTaskMsg"}, {MSG::WJJComplete, "MSG_WJJComplete"}, {MSG::YLJComplete, "MSG_YLJComplete"},
      {MSG::ZTCComplete, "MSG_ZTCComplete"}, {MSG::ZZJComplete, "MSG_ZZJComplete"}, {MSG::MedicalComplete, "MedicalComplete"},
      {MSG::RefreshData, "MSG_RefreshData"}, {MSG::LilunComplete, "MSG_LilunComplete"}, {MSG::LevelUp, "MSG_LevelUp"},
      {MSG::Graduate, "MSG_Graduate"},
  };
  // Fails the build if a row is added or dropped without updating the count.
  static_assert(std::size(names) == 67);
  std::set<std::string> expected;
  for (const Name& n : names) {
    EXPECT_STREQ(n.constant, n.text);
    expected.insert(n.text);
  }
  constexpr auto all = MSG::All();
  // Comparing whole sets catches a name missing from either side, which the row by row comparison
  // above cannot do for a constant that has no row.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), expected) << "MSG::All() lists exactly the 67 names";

  // InitOver is the one literal here without the "MSG_" prefix.
  const Name literals[] = {
      {GF::MSGLiteral::InitOver, "InitOver"},
      {GF::MSGLiteral::PlayAds, "MSG_PlayAds"},
      {GF::MSGLiteral::SpeedUp, "MSG_SpeedUp"},
      {GF::MSGLiteral::StopExamTask, "MSG_StopExamTask"},
      {GF::MSGLiteral::UpdateMinGain, "MSG_UpdateMinGain"},
      {GF::MSGLiteral::EnterMiniGame2, "MSG_EnterMiniGame2"},
  };
  for (const Name& n : literals) EXPECT_STREQ(n.constant, n.text);
}

TEST_F(HubTest, ObserversRunInCreationOrderAndReRegisteringMovesToTheEnd) {
  Listener* a = Make("A", {"X", "Y"});
  Make("B", {"X"});
  Make("C", {"Y", "X"});
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"A:X", "B:X", "C:X"}));

  log.clear();
  int idBefore = a->m_ID;
  // A is already registered, so this replaces its mediator: the old observers go and new ones are
  // appended behind B and C, for each name it listens to.
  a->CreateMediator();
  // The new mediator takes the latest value of the counter as its name, so from here on A's name
  // and its m_ID differ.
  EXPECT_EQ(a->mediatorName(), std::to_string(GF::ComponentEx::g_MediatorCount));
  EXPECT_EQ(a->m_ID, idBefore) << "the creation number stays; only the mediator is new";
  Send("X");
  Send("Y");
  // X now reaches B, C, A. Y was heard by A and then C before, and is now heard by C and then A.
  EXPECT_EQ(log, (std::vector<std::string>{"B:X", "C:X", "A:X", "C:Y", "A:Y"}));
}

TEST_F(HubTest, MediatorNamesAreFreshNumbersAndMatchTheCreationNumber) {
  Listener* a = Make("A", {"X"});
  Listener* b = Make("B", {"X"});
  // The two agree until CreateMediator is called again on the same component.
  EXPECT_EQ(a->mediatorName(), std::to_string(a->m_ID));
  EXPECT_EQ(b->m_ID, a->m_ID + 1);
  b->DestoryMediator();
  b->DestoryMediator();  // twice: nothing happens
  EXPECT_FALSE(b->IsRegistered());
  EXPECT_EQ(b->mediatorName(), "");
  Make("C", {"X"});
  // B's number is not handed to C although B has given it up: if A is 5 and B is 6, C becomes 7.
  EXPECT_EQ(GF::ComponentEx::g_MediatorCount, b->m_ID + 1) << "numbers are never reused";
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"A:X", "C:X"}));
}

TEST_F(HubTest, EmptyInterestsGetAMediatorButNoObserver) {
  Listener* quiet = Make("Q", {});
  // The mediator exists under its name even though no notification can reach it.
  EXPECT_TRUE(Facade::getInstance().HasMediator(quiet->mediatorName()));
  Send("X");
  EXPECT_TRUE(log.empty());
}

TEST_F(HubTest, ANameListedTwiceIsHeardTwiceAndRemovedCleanly) {
  // Each entry in the interest list makes its own observer, so one send gives two calls, and
  // removing the mediator has to take away both.
  Listener* a = Make("A", {"X", "X"});
  Send("X");
  EXPECT_EQ(log.size(), 2u);
  a->DestoryMediator();
  EXPECT_EQ(Observers("X"), 0u);
}

TEST_F(HubTest, NamesAreCaseSensitive) {
  Make("Canteen", {MSG::DininghallComplete});
  // The variants differ by a capital H, by lower case throughout and by a trailing space; matching
  // is exact, with no trimming or case folding.
  for (const char* other : {"MSG_DiningHallComplete", "msg_dininghallcomplete", "MSG_DininghallComplete "}) Send(other);
  EXPECT_TRUE(log.empty());
  Send("MSG_DininghallComplete");
  EXPECT_EQ(log, (std::vector<std::string>{"Canteen:MSG_DininghallComplete"}));
}

TEST_F(HubTest, AListenerDestroyedDuringASendStillHearsItAndIsGoneAfterTheFrame) {
  // Declared before Killer so that its handler can capture it by reference, and filled in
  // afterwards, since Killer has to be created first to run first.
  eng::Ref<Listener> victim;
  Make("Killer", {"X"}, [&](Listener&, const INotification&) {
    // Destroy takes effect with the frame, so Victim is still alive for the rest of this send. The
    // check before it matters in the second send, when Victim is gone.
    if (victim) eng::Destroy(&victim->gameObject());
  });
  victim = Make("Victim", {"X"});
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"Killer:X", "Victim:X"}));
  world.RunFrames(1);
  EXPECT_EQ(Observers("X"), 1u);
  log.clear();
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"Killer:X"}));
}

TEST_F(HubTest, AListenerUnregisteredOrFreedDuringASendIsHandledSafely) {
  // Both pointers are filled in after First is created. First must lead the order, because it has
  // to act before the send reaches the other two.
  Listener* unregistered = nullptr;
  eng::GameObject* freed = nullptr;
  Make("First", {"X"}, [&](Listener&, const INotification&) {
    unregistered->DestoryMediator();  // registered when the send began: still called
    world.DestroyImmediate(freed);    // freed outright: skipped, never touched
  });
  unregistered = Make("Unregistered", {"X"});
  freed = &Make("Freed", {"X"})->gameObject();
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"First:X", "Unregistered:X"}));
  // Only First is left: one listener unregistered itself from the hub and the other was removed by
  // being freed.
  EXPECT_EQ(Observers("X"), 1u);
}

TEST_F(HubTest, AListenerRegisteredDuringASendWaitsForTheNextOne) {
  // Keeps Spawner from adding another Newcomer on the second send, which would register one more
  // listener for X.
  bool made = false;
  Make("Spawner", {"X"}, [&](Listener&, const INotification&) {
    if (made) return;
    made = true;
    Make("Newcomer", {"X"});
  });
  Send("X");
  // The send calls the listeners that were registered when it began, so Newcomer, added halfway
  // through, is not reached.
  EXPECT_EQ(log, (std::vector<std::string>{"Spawner:X"}));
  log.clear();
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"Spawner:X", "Newcomer:X"}));
}

TEST_F(HubTest, ASendFromAHandlerRunsToTheEndFirst) {
  Make("A", {"X"}, [&](Listener&, const INotification&) { Send("Y"); });
  Make("B", {"X", "Y"});
  Send("X");
  // The inner send of Y finishes inside A's handler, so B hears Y before the X that was sent
  // first. A handler that sends must expect other listeners to be behind it.
  EXPECT_EQ(log, (std::vector<std::string>{"A:X", "B:Y", "B:X"}));
}

TEST_F(HubTest, AThrowingHandlerDisablesItsComponentAndTheSendGoesOn) {
  // Lets the exception be logged and the send carry on; in strict mode the same throw is reported
  // as a test failure, as the next test shows.
  eng::NonStrictScope lenient;
  eng::LogCapture errors;
  Make("A", {"X"});
  // X is sent without a body, so asking for an int throws.
  Listener* thrower = Make("Thrower", {"X"}, [](Listener&, const INotification& n) { n.BodyAs<int>(); });
  Make("C", {"X"});
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"A:X", "Thrower:X", "C:X"}));
  EXPECT_FALSE(thrower->Enabled());
  EXPECT_EQ(errors.Count("'Thrower' (anonymous namespace)::Listener.HandleNotification 'X' threw: "
                         "notification 'X' has no body"),
            1u);
  log.clear();
  Send("X");
  EXPECT_EQ(log, (std::vector<std::string>{"A:X", "C:X"})) << "a faulted component hears nothing more";
  EXPECT_EQ(errors.Count("threw"), 1u);
  // Thrower is disabled but not unregistered: it still counts as an observer and is passed over
  // when X is sent.
  EXPECT_EQ(Observers("X"), 3u) << "the hub is intact after the error";
}

TEST_F(HubTest, InStrictModeAThrowingHandlerFailsTheTest) {
  Make("Thrower", {"X"}, [](Listener&, const INotification&) { throw std::runtime_error("boom"); });
  Make("C", {"X"});
  // The macro expects exactly one non-fatal failure containing this text and keeps it from failing
  // the test itself. C is still called after the throw.
  EXPECT_NONFATAL_FAILURE(Send("X"), "HandleNotification 'X' threw: boom");
  EXPECT_EQ(log, (std::vector<std::string>{"Thrower:X", "C:X"}));
}

TEST_F(HubTest, InactiveObjectsRegisterWhenFirstActivatedAndStayRegisteredWhenHidden) {
  eng::GameObject* go = world.CreateObject("Window");
  // Deactivated before the component is added, which puts off its registration until the object is
  // first activated.
  go->SetActive(false);
  Listener* window = go->AddComponent<Listener>("Window", std::vector<std::string>{"X"}, &log);
  Send("X");
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  EXPECT_TRUE(window->IsRegistered());
  go->SetActive(false);
  Send("X");
  // The single entry comes from the second send, made while the object is hidden. Hiding the
  // object does not silence a listener, unlike disabling the component after a throw.
  EXPECT_EQ(log, (std::vector<std::string>{"Window:X"}));
}

TEST_F(HubTest, BodyAndParameterFormsCarryAnyValue) {
  std::vector<std::string> seen;
  eng::GameObject* target = world.CreateObject("Target");
  Make("Reader", {"Body", "Param", "Text"}, [&](Listener&, const INotification& n) {
    if (n.Name() == "Body") {
      EXPECT_FALSE(n.HasParam());
      EXPECT_EQ(n.BodyAs<int>(), 20);
      // BodyIf answers a wrong type with null where BodyAs throws. An int is not converted to
      // float by either.
      EXPECT_EQ(n.BodyIf<float>(), nullptr);
      try {
        n.BodyAs<float>();
        // Reached only if the read above did not throw.
        ADD_FAILURE() << "an int body read as float must fail";
      } catch (const NotificationValueError& e) {
        seen.push_back(e.what());
      }
    } else if (n.Name() == "Param") {
      EXPECT_FALSE(n.HasBody());
      // On failure this returns from the handler alone, which stops the reads below from running
      // without parameters.
      ASSERT_TRUE(n.HasParam());
      EXPECT_EQ(n.ParamAt<eng::GameObject*>(0), target);
      EXPECT_EQ(n.ParamAt<int>(1), 8);
      // Two parameters were sent, so index 2 is the first one out of range.
      EXPECT_THROW(n.ParamAt<int>(2), NotificationValueError);
      EXPECT_THROW(n.BodyAs<int>(), NotificationValueError);
    } else {
      EXPECT_EQ(n.BodyAs<std::string>(), "guid-7") << "a C string arrives as std::string";
      seen.push_back("text");
    }
  });
  auto& hub = Facade::getInstance();
  hub.SendNotification("Body", 20);
  hub.SendNotification("Param", Params{target, 8});
  hub.SendNotification("Text", "guid-7");
  // One entry comes from the caught error in the Body branch and one from the Text branch, so a
  // branch that never ran would show up here.
  ASSERT_EQ(seen.size(), 2u);
  // The error text must name both the notification and the type that was asked for, so that a log
  // line is enough to find the mismatch.
  EXPECT_NE(seen[0].find("'Body'"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("float"), std::string::npos) << seen[0];
}

TEST_F(HubTest, ParameterTextIsReadAsString) {
  std::string got;
  Make("Staff", {MSG::UpdateStaffInfo},
       [&](Listener&, const INotification& n) { got = n.ParamAt<std::string>(0) + "/" + n.ParamAt<std::string>(1); });
  // The C strings are held as std::string among the parameters, just as a C string body is, so a
  // handler reads them with that type.
  Facade::getInstance().SendNotification(MSG::UpdateStaffInfo, Params{"guid-7", "1"});
  EXPECT_EQ(got, "guid-7/1");
}

TEST_F(HubTest, TheWorldsTeardownUnregistersEveryone) {
  {
    // A second world beside the fixture's own, in a scope of its own so that it is destroyed
    // before the final count.
    eng::World inner;
    std::vector<std::string> innerLog;
    inner.CreateObject("L")->AddComponent<Listener>("L", std::vector<std::string>{"Z"}, &innerLog);
    EXPECT_EQ(Observers("Z"), 1u);
  }
  EXPECT_EQ(Observers("Z"), 0u);
}

}  // namespace
