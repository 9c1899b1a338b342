/*
 * Lets a child process crash under LocalCrashReporter and reads the report it leaves behind. Files
 * are what the child hands back, since changes to its memory don't reach the parent. The reporter
 * has to be given an app id with Init before EnableExceptionHandler has any effect.
 */
#include "engine/platform/local_crash_reporter.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

// A folder that was not created gives an empty list, so a missing report shows as a wrong count
// instead of an exception from the iterator.
std::vector<std::string> Reports(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(test::ReadFile(e.path()));
  return out;
}

// Runs in the child. The reporter is a local that is still alive while crash() runs, so its
// handler is in place when the process dies.
void CrashWith(const std::filesystem::path& folder, void (*crash)()) {
  LocalCrashReporter reporter(folder);
  reporter.SetDebugMode(false);
  reporter.Init("0000000000");
  reporter.EnableExceptionHandler();
  crash();
}

// The default death-test style forks, so the child writes into this test's own folder.
class CrashReporterDeath : public testing::Test {
 protected:
  test::TempFolder dir;
};

TEST_F(CrashReporterDeath, AnUncaughtExceptionWritesOneReport) {
  auto folder = dir / "crash-reports";
  EXPECT_DEATH(CrashWith(folder,
                         [] {
                           try {
                             throw std::runtime_error("the garage has no cars");
                           } catch (...) {
                             // Called inside the catch block, where the exception is still current
                             // and its text can be read. An exception that left the statement
                             // would be caught by the death test itself.
                             std::terminate();
                           }
                         }),
               "");
  auto reports = Reports(folder);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("uncaught exception"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("the garage has no cars"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("backtrace:"), std::string::npos);
  EXPECT_EQ(reports[0].find("SIGABRT"), std::string::npos) << "the abort that follows writes no second report";
}

TEST_F(CrashReporterDeath, AFatalSignalWritesAReportAndStillKillsTheProcess) {
  auto folder = dir / "crash-reports";
  // The process must end by the signal itself, so a handler that wrote the report and then exited
  // normally would fail here.
  EXPECT_EXIT(CrashWith(folder, [] { raise(SIGSEGV); }), testing::KilledBySignal(SIGSEGV), "");
  auto reports = Reports(folder);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("SIGSEGV"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("backtrace:"), std::string::npos);
}

TEST_F(CrashReporterDeath, TheAppIdIsNotInTheReport) {
  auto folder = dir / "crash-reports";
  EXPECT_DEATH(
      {
        LocalCrashReporter reporter(folder);
        reporter.Init("abcdef0123");
        reporter.EnableExceptionHandler();
        abort();
      },
      "");
  auto reports = Reports(folder);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find("abcdef0123"), std::string::npos);
}

TEST(LocalCrashReporter, NeedsInitBeforeTheHandler) {
  test::TempFolder dir;
  LocalCrashReporter reporter(dir / "reports");
  LogCapture log;
  reporter.EnableExceptionHandler();
  EXPECT_FALSE(reporter.HandlerEnabled());
  reporter.Init("");
  EXPECT_FALSE(reporter.Initialised());
  // One line for each refused call: the handler without Init, and Init with an empty id.
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace eng
