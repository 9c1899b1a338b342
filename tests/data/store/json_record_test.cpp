// Records and lists as JSON: member order, the {"Data":[...]} wrapper, defaults for missing
// members, and unreadable text taken as absent.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/data_test_env.hpp"
#include "data/records/config.hpp"
#include "data/records/task_data.hpp"
#include "data/store/serialization.hpp"
#include "data/store/stored_values.hpp"
#include "engine/core/log.hpp"

namespace {

// Checks how records become JSON text and come back, and when reading yields no value instead of a
// partly filled record. The small records declared here name their members in GF_JSON_FIELDS and
// pass through ToJson and FromJson. StoredJson keeps the same text in the settings under a key,
// while StoredTime keeps a bare number there. Text that cannot be parsed or converted gives an
// empty result and a log line naming its source, which the tests read through LogCapture or a sink
// of their own.
enum class Mood { Calm = 0, Hungry = 2 };

struct Seat {
  int row = 0;
  float offset = 0;
  GF_JSON_FIELDS(row, offset)
};

// Covers the member kinds in one record: string, enum, bool, nested record, list of records and
// list of numbers. The test fills it by position, so reordering the members breaks both that
// initialiser and the expected text.
struct Learner {
  std::string name;
  Mood mood = Mood::Calm;
  bool enrolled = false;
  Seat seat;
  std::vector<Seat> history;
  std::vector<float> skills;
  GF_JSON_FIELDS(name, mood, enrolled, seat, history, skills)
};

class JsonRecord : public datatest::DataTest {};

TEST_F(JsonRecord, NestedRecordRoundTripsWithMembersInDeclarationOrder) {
  Learner a{"Li", Mood::Hungry, true, {3, 0.1f}, {{1, 2.5f}, {2, -1}}, {0.5f, 12}};
  std::string text = GF::ToJson(a);
  // The enum is written as its number, 2 for Hungry. A float is written in its short form, 0.1 and
  // not the longer digits it has as a double, and a whole float keeps its ".0", which an int does
  // not have.
  EXPECT_EQ(text,
            R"({"name":"Li","mood":2,"enrolled":true,"seat":{"row":3,"offset":0.1},)"
            R"("history":[{"row":1,"offset":2.5},{"row":2,"offset":-1.0}],"skills":[0.5,12.0]})");

  auto back = GF::FromJson<Learner>(text, "test");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Li");
  EXPECT_EQ(back->mood, Mood::Hungry);
  EXPECT_TRUE(back->enrolled);
  EXPECT_EQ(back->seat.row, 3);
  EXPECT_FLOAT_EQ(back->seat.offset, 0.1f);
  ASSERT_EQ(back->history.size(), 2u);
  EXPECT_FLOAT_EQ(back->history[1].offset, -1.0f);
  EXPECT_EQ(back->skills, (std::vector<float>{0.5f, 12}));
}

TEST_F(JsonRecord, ListIsWrappedInData) {
  GF::Serialization<GF::TaskData> tasks({GF::TaskData(0, 100), GF::TaskData(1, 5)});
  tasks.Data[1].IsComplete = true;
  std::string text = GF::ToJson(tasks);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text without fixing the members that follow.
  EXPECT_EQ(text.rfind(R"({"Data":[{"Index":0,"Des1":"","Des2":"","TaskType":0,)", 0), 0u) << text;
  auto back = GF::FromJson<GF::Serialization<GF::TaskData>>(text, "test");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ToList().size(), 2u);
  EXPECT_TRUE(back->Data[1].IsComplete);
  EXPECT_EQ(back->Data[1].RewardValue, 5);

  // An empty list is still written as an array, so the wrapper has the same shape with or without
  // entries.
  EXPECT_EQ(GF::ToJson(GF::Serialization<std::string>()), R"({"Data":[]})");
  EXPECT_EQ(GF::ToJson(GF::Serialization<std::string>({"Wang Wei"})), R"({"Data":["Wang Wei"]})");
}

TEST_F(JsonRecord, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  auto config = GF::FromJson<GF::Config>(R"({"AdsDelay":7,"Surprise":[1,2]})", "Config.json");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->AdsDelay, 7);
  EXPECT_EQ(config->TuhaoInterval, 120);
  EXPECT_EQ(config->ExamTaskDelay, 30);
  EXPECT_TRUE(config->GodManTips);
}

TEST_F(JsonRecord, UnreadableTextIsAbsentAndLoggedWithItsSource) {
  struct Bad {
    const char* text;
    // A part of the logged reason. For wrong values it includes the path to the member, such as
    // Data[0].Index, so the faulty entry can be found in a long list.
    const char* reasonHas;
  };
  const Bad cases[] = {
      {R"({"Data":[{"Index":1,)", "parse"},
      {R"({"Data":[{"Index":"three"}]})", "Data[0].Index: expected an integer"},
      {R"({"Data":[{"IsComplete":1}]})", "Data[0].IsComplete: expected true or false"},
      {R"({"Data":[{"Index":2.5}]})", "expected an integer"},
      {R"({"Data":[{"Index":99999999999}]})", "out of range"},
      {R"({"Data":{"Index":1}})", "Data: expected an array"},
      {R"([1,2])", "expected an object"},
  };
  // One bad member refuses the whole list. Nothing is converted to fit: 1 is not taken as true,
  // 2.5 is not cut to 2, and 99999999999 is above the 32-bit limit of 2147483647.
  for (const Bad& c : cases) {
    eng::LogCapture log;
    EXPECT_FALSE(GF::FromJson<GF::Serialization<GF::TaskData>>(c.text, "stored setting 'Map1TaskData'")) << c.text;
    EXPECT_TRUE(log.Contains("stored setting 'Map1TaskData'")) << c.text;
    EXPECT_TRUE(log.Contains(c.reasonHas)) << c.text;
  }
  eng::LogCapture quiet;
  EXPECT_FALSE(GF::FromJson<GF::Config>("", "empty"));
  EXPECT_TRUE(quiet.Lines().empty()) << "empty text is simply no record";
}

struct Stamp {
  int64_t ticks = 0;
  double exact = 0;
  GF_JSON_FIELDS(ticks, exact)
};

TEST_F(JsonRecord, WideNumbersKeepTheirDigitsAndOutOfRangeOnesAreRefused) {
  // Near this value neighbouring doubles are 128 apart, so the final 1 survives only if the
  // integer never passes through a double on its way out or back.
  Stamp s{639036000000000001, 0.1234567890123};
  auto back = GF::FromJson<Stamp>(GF::ToJson(s), "test");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ticks, 639036000000000001);
  EXPECT_EQ(back->exact, 0.1234567890123) << "a double is not cut to float precision";

  // 2^63 written as a float does not fit a 64-bit integer (converting it would be undefined).
  for (const char* text : {R"({"ticks":9223372036854775807.0})", R"({"ticks":9.3e18})", R"({"ticks":-1e19})"}) {
    eng::LogCapture log;
    // The nearest double to 9223372036854775807.0 is 2^63, one more than the largest int64_t, so a
    // check has to refuse that value itself and not only larger ones.
    EXPECT_FALSE(GF::FromJson<Stamp>(text, "stamp")) << text;
    EXPECT_TRUE(log.Contains("out of range")) << text;
  }
  // The lower end differs: -2^63 is exact as a double and is a valid int64_t, so it must be
  // accepted.
  EXPECT_EQ(GF::FromJson<Stamp>(R"({"ticks":-9223372036854775808.0})", "stamp")->ticks, INT64_MIN);
}

TEST_F(JsonRecord, StoredJsonAndTimesReadBackOrCountAsAbsent) {
  GF::StoredJson::Write("Names", GF::Serialization<std::string>({"a", "b"}));
  EXPECT_EQ(eng::StoredSettings::GetString("Names"), R"({"Data":["a","b"]})");
  EXPECT_EQ(GF::StoredJson::Read<GF::Serialization<std::string>>("Names")->Data.size(), 2u);
  EXPECT_FALSE(GF::StoredJson::Read<GF::Serialization<std::string>>("Absent"));

  eng::StoredSettings::SetString("Broken", "{not json");
  {
    eng::LogCapture log;
    EXPECT_FALSE(GF::StoredJson::Read<GF::Serialization<std::string>>("Broken"));
    EXPECT_TRUE(log.Contains("'Broken'"));
  }

  GF::StoredTime::Write("OfflineTime", 639036000000000000);
  EXPECT_EQ(eng::StoredSettings::GetString("OfflineTime"), "639036000000000000");
  EXPECT_EQ(GF::StoredTime::Read("OfflineTime"), 639036000000000000);
  EXPECT_FALSE(GF::StoredTime::Read("NeverWritten"));
  // The whole text must be a plain integer, with no space, plus sign, fraction or trailing
  // letters. The last entry has 20 digits and exceeds int64_t. Unlike FromJson, which passes over
  // empty text silently, an empty stored time is logged.
  for (const char* bad : {"", "12ab", " 12", "1.5", "+5", "99999999999999999999"}) {
    eng::StoredSettings::SetString("OfflineTime", bad);
    eng::LogCapture log;
    EXPECT_FALSE(GF::StoredTime::Read("OfflineTime")) << bad;
    EXPECT_TRUE(log.Contains("OfflineTime")) << bad;
  }
}

TEST_F(JsonRecord, ATextThatIsNotUtf8NeverStopsASaveAndIsLoggedAsAnErrorWithTheKey) {
  Learner broken;
  // The bytes FF and FE never occur in UTF-8, so this name cannot be written to JSON as it stands.
  broken.name = "Pass \xFF\xFE now";
  broken.enrolled = true;
  broken.seat.row = 4;
  Learner fine;
  fine.name = "驾校";
  GF::Serialization<Learner> list({broken, fine});

  std::vector<std::pair<eng::LogLevel, std::string>> lines;
  auto previous = eng::Log::SetSink([&](eng::LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
  EXPECT_NO_THROW(GF::StoredJson::Write("Map1TaskData", list));
  EXPECT_NO_THROW(GF::ToJson(list));
  // Restored before the first ASSERT, since the sink refers to the local lines vector.
  eng::Log::SetSink(std::move(previous));

  // Write and ToJson both met the bad name, yet one line is expected: the one from Write, which
  // knows the key.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, eng::LogLevel::Error);
  EXPECT_NE(lines[0].second.find("'Map1TaskData'"), std::string::npos) << lines[0].second;
  // Everything else of the record is kept; only the bad bytes become U+FFFD.
  auto back = GF::StoredJson::Read<GF::Serialization<Learner>>("Map1TaskData");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Data.size(), 2u);
  // Each bad byte is replaced on its own, so two bytes give two U+FFFD characters and the text
  // around them stays.
  EXPECT_EQ(back->Data[0].name, "Pass \uFFFD\uFFFD now");
  EXPECT_TRUE(back->Data[0].enrolled);
  EXPECT_EQ(back->Data[0].seat.row, 4);
  EXPECT_EQ(back->Data[1].name, "驾校");

  eng::LogCapture log;
  GF::StoredJson::Write("Names", GF::Serialization<std::string>({"驾校"}));
  EXPECT_TRUE(log.Lines().empty()) << "valid text is saved as it is, without a word";
  EXPECT_EQ(eng::StoredSettings::GetString("Names"), R"({"Data":["驾校"]})");
}

}  // namespace
