// Linked into every test program: before the first test the writable data folder is moved to a
// temporary folder of this process, whatever the order the tests run in; removed at the end.
// Before and after every test the process-wide state (class-wide instances, installed services,
// queues, loaded tables) is reset, so fixtures install only what their test needs. Strict error
// policy: a throw out of a component's hook fails the running test.
#include "support/test_environment.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/error_policy.hpp"
#include "engine/core/process_state.hpp"
#include "engine/platform/paths.hpp"

namespace eng::test {
namespace {

const std::filesystem::path& DataDir() {
  static const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("writable-data-" + std::to_string(getpid()));
  return dir;
}

class WritableFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    UseTestWritableDir();
    ErrorPolicy::SetStrict([](const ComponentFault& fault) {
      ADD_FAILURE() << "strict mode: " << fault.Text()
                    << " (a test that means to check the game's lenient handling holds an eng::NonStrictScope)";
    });
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(DataDir(), ec);
  }
};

class ProcessResetListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
  void OnTestEnd(const testing::TestInfo&) override { ResetProcessState(); }
};

const bool kRegistered = (testing::AddGlobalTestEnvironment(new WritableFolderEnvironment),
                          testing::UnitTest::GetInstance()->listeners().Append(new ProcessResetListener), true);

}  // namespace

void UseTestWritableDir() {
  std::error_code ec;
  std::filesystem::remove_all(DataDir(), ec);
  Paths::SetWritableDir(DataDir());
}

}  // namespace eng::test
