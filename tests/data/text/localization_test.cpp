// Text look-ups by key and the language-change registry.
#include <gtest/gtest.h>

#include <fstream>

#include "data/data_test_env.hpp"
#include "data/text/localization.hpp"
#include "data/text/localization_event.hpp"
#include "engine/core/log.hpp"

namespace {

using GF::Localization;
using GF::LocalizationEvent;
using GF::LocalizationEventType;

class LocalizationTest : public datatest::DataTest {};

TEST_F(LocalizationTest, LookUps) {
  EXPECT_EQ(Localization::GetValue("93030"), "任务完成");
  EXPECT_EQ(Localization::GetValue("dup"), "第二") << "the later row wins";
  EXPECT_EQ(Localization::GetValue(""), "空键") << "a row with an empty key";
  EXPECT_EQ(Localization::GetValue("DUP"), "") << "keys are case-sensitive";
  EXPECT_EQ(Localization::GetValue("no such key"), "");
  EXPECT_EQ(Localization::CurLanguage(), Localization::DefaultLanguage);
}

TEST_F(LocalizationTest, StoredLanguageIsReadAndSetLanguageTellsListeners) {
  // Init reads the stored value, so the setting has to be written first.
  eng::StoredSettings::SetInt("Language", 10);
  Localization::Init();
  EXPECT_EQ(Localization::CurLanguage(), 10);
  int heard = 0;
  // The registry is static and knows a listener by its owner pointer; the test object serves as
  // owner here.
  LocalizationEvent::AddListener(LocalizationEventType::ChangeLanguage, this, [&] { ++heard; });
  // One call does three things: it changes the current language, stores it and tells the
  // listeners.
  Localization::SetLanguage(40);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(eng::StoredSettings::GetInt("Language"), 40);
  // The callback holds a reference to the local heard, so it has to leave the static registry
  // before this function returns.
  LocalizationEvent::RemoveListener(LocalizationEventType::ChangeLanguage, this);
}

TEST_F(LocalizationTest, MissingEmptyOrMalformedFileIsReadOnceAndTheFailureKept) {
  struct Case {
    const char* name;
    const char* content;  // null: no file at all
    const char* logged;   // the one line that says what is wrong
  };
  // In the malformed case the second line is {"Key":"a",}, and the closing brace after the stray
  // comma is its character 12, which is the column named in the message. Well-formed JSON without
  // any row counts as a failure too.
  for (const Case& c : {Case{"missing", nullptr, "error : "}, Case{"empty", "", ": empty file"},
                        Case{"malformed", "{\"Data\":[\n{\"Key\":\"a\",}]}", "Localization.json line 2 column 12: "},
                        Case{"no rows", R"({"Data":[]})", "has no rows"}}) {
    // Drops what the previous case left behind. Without it the remembered state would answer and
    // the new folder would not be read.
    Localization::Reset();
    std::filesystem::path root = TempDir() / c.name;
    std::filesystem::create_directories(root / "Localization");
    if (c.content) std::ofstream(root / "Localization" / "Localization.json") << c.content;
    // The file is read at the first look-up, so the folder has to be set before any GetValue.
    eng::Paths::SetContentDir(root);

    eng::LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Localization::GetValue("93030"), "") << c.name;
    EXPECT_EQ(log.Count(c.logged), 1u) << c.name << ": said once, read once, not at every lookup";
    // Counting all lines as well makes sure that the failure is not reported a second time in
    // other words.
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;

    // Once the file is there, a reset (a new package) reads it again.
    std::filesystem::copy_file(datatest::FixtureDir() / "Localization" / "Localization.json",
                               root / "Localization" / "Localization.json",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Localization::GetValue("93030"), "") << "the failure is remembered";
    Localization::Reset();
    EXPECT_EQ(Localization::GetValue("93030"), "任务完成");
  }
}

TEST_F(LocalizationTest, ListenerAddedTwiceIsRemovedOneAtATime) {
  const auto type = LocalizationEventType::ChangeLanguage;
  int a = 0, b = 0;
  int ownerA = 0, ownerB = 0;
  LocalizationEvent::AddListener(type, &ownerA, [&] { ++a; });
  LocalizationEvent::AddListener(type, &ownerA, [&] { ++a; });
  LocalizationEvent::AddListener(type, &ownerB, [&] { ++b; });
  // The counts run like this: a=2, b=1 after this broadcast; a=3, b=2 after one removal for
  // ownerA; a=3, b=3 once both of its entries are gone. RemoveListener takes out one entry for
  // each call, so an owner that adds twice has to remove twice.
  LocalizationEvent::BroadCast(type);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  LocalizationEvent::RemoveListener(type, &ownerA);
  LocalizationEvent::BroadCast(type);
  EXPECT_EQ(a, 3);
  LocalizationEvent::RemoveListener(type, &ownerA);
  LocalizationEvent::RemoveListener(type, &ownerA);  // nothing left of that owner
  LocalizationEvent::BroadCast(type);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  LocalizationEvent::RemoveListener(type, &ownerB);
  EXPECT_EQ(LocalizationEvent::ListenerCount(type), 0u);
  LocalizationEvent::BroadCast(type);  // no entry: nothing happens
}

// A broadcast calls the listeners that were registered when it began. ownerA was added first and
// removes ownerB before that one's turn, yet second still reaches 1. The removal shows in the next
// broadcast, where second stays at 1 and the repeated removal finds nothing to do.
TEST_F(LocalizationTest, ListenerRemovedDuringBroadcastStillRunsThisTime) {
  const auto type = LocalizationEventType::ChangeLanguage;
  int first = 0, second = 0;
  int ownerA = 0, ownerB = 0;
  LocalizationEvent::AddListener(type, &ownerA, [&] {
    ++first;
    LocalizationEvent::RemoveListener(type, &ownerB);
  });
  LocalizationEvent::AddListener(type, &ownerB, [&] { ++second; });
  LocalizationEvent::BroadCast(type);
  EXPECT_EQ(second, 1);
  LocalizationEvent::BroadCast(type);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 2);
  // The remaining callback refers to locals of this test and must not stay in the static registry.
  LocalizationEvent::RemoveListener(type, &ownerA);
}

}  // namespace
