// The launcher's service components: crash reports started, starts of the day counted.
#include <gtest/gtest.h>

#include "data/store/stored_keys.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/crash_reporter.hpp"
#include "services/crash_report_init.hpp"
#include "services/my_local_notification.hpp"
#include "services/service_components.hpp"
#include "services_fixture.hpp"

namespace GF::test {
namespace {

// Writes each call down in order. For the id it notes only whether there was one, so the test does
// not depend on its text.
class RecordingCrashReporter : public eng::CrashReporter {
 public:
  void SetDebugMode(bool on) override { calls.push_back(on ? "debug on" : "debug off"); }
  void Init(const std::string& appId) override { calls.push_back(appId.empty() ? "init without id" : "init"); }
  void EnableExceptionHandler() override { calls.push_back("handler"); }
  std::vector<std::string> calls;
};

using StartupServicesTest = ServicesTest;

TEST_F(StartupServicesTest, CrashReportsStartBeforeTheFirstFrame) {
  auto reporter = std::make_unique<RecordingCrashReporter>();
  // Taken before ownership moves to the slot, and readable until the slot is emptied at the end of
  // the test.
  auto* calls = &reporter->calls;
  eng::CrashReporter::Install(std::move(reporter));
  eng::GameObject::Create("CrashReport")->AddComponent<CrashReportInit>();
  // Adding the component must not start anything; the calls come with the first step.
  EXPECT_TRUE(calls->empty());
  world_.Step(0.0);
  EXPECT_EQ(*calls, (std::vector<std::string>{"debug off", "init", "handler"}));
  // Takes the recorder out of the global slot so that later tests do not report into it.
  eng::CrashReporter::Install(nullptr);
}

TEST_F(StartupServicesTest, StartsAreCountedPerCalendarDay) {
  // The count is read with no world step in between, so it must be made while the component is
  // being added.
  auto start = [] { return eng::GameObject::Create("Notify")->AddComponent<MyLocalNotification>()->LoginTimes; };
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(start(), 2);
  // A full day always lands on the next date, whatever hour the fake clock shows.
  device_->AdvanceSeconds(24 * 3600);
  EXPECT_EQ(start(), 1);
  EXPECT_TRUE(eng::StoredSettings::HasKey(StoredKeys::DayKeyOn("2026/01/05", StoredKeys::LoginTimes)));
}

TEST_F(StartupServicesTest, ComponentTypesAreRegisteredForTemplates) {
  // Called twice on purpose: registering again must do no harm.
  RegisterServiceComponents();
  RegisterServiceComponents();
  auto& registry = eng::ComponentRegistry::Global();
  EXPECT_TRUE(registry.Has("ThinkingSDK"));
  EXPECT_TRUE(registry.Has("CrashReportInit"));
  EXPECT_TRUE(registry.Has("MyLocalNotification"));
}

}  // namespace
}  // namespace GF::test
