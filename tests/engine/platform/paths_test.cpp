/*
 * Checks the rules that keep file access inside the content folder, and the two folders that Paths
 * holds for the whole process. IsSafeName judges a single name and IsSafeRelativePath a path of
 * several parts, while ReadContentText refuses paths that leave the folder and reports failures in
 * its result. Tests that move a folder set it back at the end, because the rest of the program
 * reads the same setting.
 */
#include "engine/platform/paths.hpp"

#include <gtest/gtest.h>

#include "engine/platform/content_files.hpp"
#include "support/temp_folder.hpp"
#include "support/test_environment.hpp"

namespace eng {
namespace {

TEST(Paths, SafeNamesAreSingleHarmlessFolderOrFileNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"audio", true},        {"BGM1", true},       {"UIMain.json", true},  {"Map1 Money", true},
      {"驾校", true},          {"", false},          {".", false},           {"..", false},
      {"a/b", false},         {"/etc", false},      {"a\\b", false},        {"..hidden", false},
      {"x..y", false},        {"../content", false}, {std::string_view("a\0b", 3).data(), true},
  };
  // The last table entry passes through a const char*, which ends at the zero byte, so it is
  // judged as plain "a".
  for (const Case& c : cases) EXPECT_EQ(Paths::IsSafeName(c.name), c.safe) << c.name;
  // The same bytes with an explicit length of 3 keep the zero byte and are refused.
  EXPECT_FALSE(Paths::IsSafeName(std::string_view("a\0b", 3)));
}

// Empty parts are refused too, so a double slash or a slash at the end fails just as ".." does.
TEST(Paths, SafeRelativePathsStayInsideTheirFolder) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"GameData/Config.json", true}, {"Localization/Localization.json", true}, {"myJson.json", true},
      {"TuiTuMap/Level_3.json", true}, {"/etc/passwd", false}, {"../secret", false},
      {"GameData/../../x", false},    {"GameData//Config.json", false},         {"GameData/", false},
      {"GameData\\Config.json", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths::IsSafeRelativePath(c.path), c.safe) << c.path;
}

TEST(Paths, CommandLineFlagsSetTheFolders) {
  test::TempFolder dir;
  const std::string a = (dir / "a").string(), b = (dir / "b").string();
  const std::string dataFlag = "--data-dir=" + (dir / "c").string(), d = (dir / "d").string();
  const std::string contentFlag = "--content-dir=" + b;
  // Uses both spellings, a flag followed by its value and a flag joined to it by "=". The flags
  // that don't concern Paths are skipped.
  const char* argv[] = {"game", "--headless", "--data-dir", a.c_str(), contentFlag.c_str(), "--seconds", "5"};
  Paths::ApplyCommandLine(7, argv);
  EXPECT_EQ(Paths::ContentDir(), b);
  EXPECT_EQ(Paths::WritableDir(), a);
  // The spellings are swapped, so each flag is tried in both forms, and the second call overrides
  // the first.
  const char* other[] = {"game", dataFlag.c_str(), "--content-dir", d.c_str()};
  Paths::ApplyCommandLine(4, other);
  EXPECT_EQ(Paths::ContentDir(), d);
  EXPECT_EQ(Paths::WritableDir(), dir / "c");
  Paths::SetContentDir(GAME_CONTENT_DIR);
  test::UseTestWritableDir();
}

TEST(Paths, TheWritableFolderIsCreatedWhenAskedFor) {
  test::TempFolder dir;
  // Neither level exists yet, so the parent folder has to be created as well.
  Paths::SetWritableDir(dir / "user" / "data");
  EXPECT_TRUE(std::filesystem::is_directory(Paths::WritableDir()));
  test::UseTestWritableDir();
}

class ContentFiles : public testing::Test {
 protected:
  void SetUp() override { Paths::SetContentDir(std::filesystem::path(GAME_TEST_DIR) / "fixtures" / "content"); }
  // The content folder is global; left on the fixtures, it would mislead later tests.
  void TearDown() override { Paths::SetContentDir(GAME_CONTENT_DIR); }
};

TEST_F(ContentFiles, ReadsAWholeFile) {
  ReadResult r = ReadContentText("GameData/Sample.json");
  ASSERT_TRUE(r.ok) << r.error;
  // The line end at the close of the file belongs to the text and isn't trimmed.
  EXPECT_EQ(r.text, "{\"Data\": [{\"Id\": 1}]}\n");
}

TEST_F(ContentFiles, AMissingFileGivesAnErrorWithTheFullPath) {
  ReadResult r = ReadContentText("GameData/Missing.json");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.text.empty());
  EXPECT_NE(r.error.find((Paths::ContentDir() / "GameData/Missing.json").string()), std::string::npos) << r.error;
}

TEST_F(ContentFiles, APathLeavingTheFolderIsRefused) {
  // The third path starts in a real subfolder and climbs out afterwards, so looking at the first
  // part alone isn't enough.
  for (const char* path : {"../paths_test.cpp", "/etc/hostname", "GameData/../../paths_test.cpp"}) {
    ReadResult r = ReadContentText(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
  }
}

TEST_F(ContentFiles, AFolderIsNotAFile) {
  ReadResult r = ReadContentText("GameData");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("folder"), std::string::npos);
}

}  // namespace
}  // namespace eng
