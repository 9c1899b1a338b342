// Points the writable data folder of this test program at a temporary folder of its own, so
// that no test, whatever its order, writes into the real per-user folder of the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/paths.hpp"
#include "test_environment.hpp"

namespace eng::test {
namespace {

std::filesystem::path& DataDir() {
  static std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("platform-data-" + std::to_string(getpid()));
  return dir;
}

class WritableFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override { UseTestWritableDir(); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(DataDir(), ec);
  }
};

const bool kRegistered = (testing::AddGlobalTestEnvironment(new WritableFolderEnvironment), true);

}  // namespace

void UseTestWritableDir() { Paths::SetWritableDir(DataDir()); }

}  // namespace eng::test
