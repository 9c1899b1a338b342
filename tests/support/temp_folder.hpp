// A fresh folder per test under the test temp dir, unique per process; removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace eng::test {

// Gives a test a folder of its own on disk and whole-file helpers to fill and read it. Process id
// and a running counter keep names apart, and the destructor deletes the folder with everything in
// it.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("test-") + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
                       (info ? info->name() : "x");
    // Parameterized tests have slashes in their names, which would otherwise turn one folder into
    // nested ones.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code the removal reports failure instead of throwing, since a throw from a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace eng::test
