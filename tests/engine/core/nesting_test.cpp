// Trees nested past any sane depth are refused with an error naming the file, never a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

// {"name":"L1","children":[{"name":"L2","children":[ ... {"name":"Ln"} ... ]}]}
std::string NestedObjects(int levels) {
  // Each level opens an object, and each level but the last also opens a children array, so n
  // objects make 2n - 1 levels of JSON. For levels = 2 the loops give
  // {"name":"L1","children":[{"name":"L2"}]}.
  std::string s;
  // 32 bytes a level covers the 31 characters that a level with a five-digit number takes, so the
  // string need not grow while the 20000 levels are written.
  s.reserve(static_cast<size_t>(levels) * 32);
  for (int i = 1; i <= levels; ++i) {
    s += "{\"name\":\"L" + std::to_string(i) + "\"";
    if (i < levels) s += ",\"children\":[";
  }
  s += "}";
  for (int i = 1; i < levels; ++i) s += "]}";
  return s;
}

// Gives each test its own content folder and world. The failure text is set by the load's callback
// alone and is not cleared between loads, so a test that loads twice could read the first load's
// text.
class NestingTest : public ::testing::Test {
 protected:
  test::TempFolder content;
  World world;
  std::string failure;

  // Loads content/Scenes/Deep.json; returns the failure text, empty when it loaded.
  std::string LoadScene(const std::string& json) {
    // The file and contentDir are both in place before the load is asked for by name. The step
    // then runs before failure is read, so that a failure reported during it is returned too.
    test::WriteFile(content / "Scenes/Deep.json", json);
    world.contentDir = content.path();
    world.Scenes().LoadAdditive("Deep", {}, [this](const std::string&, const std::string& why) { failure = why; });
    LogCapture quiet;
    world.Step(0.1);
    return failure;
  }
};

TEST_F(NestingTest, ObjectsNestedTwentyThousandDeepAreRefused) {
  std::string why = LoadScene("{\"name\":\"Deep\",\"objects\":[" + NestedObjects(20000) + "]}");
  EXPECT_NE(why.find("Scenes/Deep.json"), std::string::npos) << why;
  EXPECT_NE(why.find("line 1: the JSON nests deeper than 1024 levels"), std::string::npos) << why;
  EXPECT_TRUE(world.Scenes().LoadedNames().empty());
}

TEST_F(NestingTest, ASectionNestedThreeHundredThousandDeepIsRefused) {
  std::string why = LoadScene("{\"name\":\"Deep\",\"objects\":[],\n\"navigation\":" + std::string(300000, '[') +
                              std::string(300000, ']') + "}");
  EXPECT_NE(why.find("Scenes/Deep.json"), std::string::npos) << why;
  EXPECT_NE(why.find("line 2: the JSON nests deeper than 1024 levels"), std::string::npos) << why;
}

TEST_F(NestingTest, ObjectTreesAreBuiltTo256LevelsAndRefusedBeyond) {
  std::optional<Template> ok = Template::Parse(NestedObjects(256), "bundles/deep.json", nullptr);
  ASSERT_TRUE(ok);
  GameObject* root = Instantiate(*ok, nullptr, nullptr, true);
  ASSERT_NE(root, nullptr);
  Transform* t = &root->transform();
  // 255 steps down from L1 reach L256, the deepest object that is allowed.
  for (int i = 1; i < 256; ++i) t = t->Children().at(0);
  EXPECT_EQ(t->gameObject().Name(), "L256");

  // 257 objects are 257 + 256 = 513 JSON levels, under the 1024 that parsing allows. The refusal
  // must therefore come from Instantiate, which has its own limit.
  std::optional<Template> deep = Template::Parse(NestedObjects(257), "bundles/deeper.json", nullptr);
  ASSERT_TRUE(deep) << "still within the JSON limit";
  TemplateError err;
  LogCapture quiet;
  size_t before = world.ObjectCount();
  EXPECT_EQ(Instantiate(*deep, nullptr, &err), nullptr);
  EXPECT_EQ(world.ObjectCount(), before) << "nothing is left behind";
  EXPECT_EQ(err.file, "bundles/deeper.json");
  EXPECT_EQ(err.message, "objects nest deeper than 256 levels");
  EXPECT_EQ(err.objectPath.rfind("L1/L2/L3/", 0), 0u) << err.objectPath;
  // The path stops at L256, the last level within the limit, and not at L257. The 9 is the length
  // of "L255/L256".
  EXPECT_EQ(err.objectPath.substr(err.objectPath.size() - 9), "L255/L256");
}

TEST(ParseJson, RefusesTooDeepTextNamingTheLineAndIgnoresBracketsInStrings) {
  // The limit is inclusive: two nested arrays pass with a limit of 2.
  EXPECT_EQ(ParseJson("[[1]]", 2), Json::parse("[[1]]"));
  // With a limit of 1 just the outer object fits, so counting any bracket inside the string would
  // refuse it. The escaped quote must not end the string early either.
  EXPECT_EQ(ParseJson(R"({"a":"[[[[\"[[["})", 1)["a"], "[[[[\"[[[");
  try {
    ParseJson("{\n\"a\":\n[[[]]]}", 3);
    FAIL() << "too deep";
  } catch (const Json::parse_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 3: the JSON nests deeper than 3 levels"), std::string::npos) << e.what();
  }
}

// The quick reader behind ParseJson builds exactly what the library parser builds (value and
// number kinds), and malformed text gets the library's own error.
TEST(ParseJson, ReadsWhatTheLibraryReadsAndFailsAsItFails) {
  const char* const good[] = {
      R"({"name":"Map1","objects":[
{"name":"a","transform":{"position":[0.0,-1.5,2e3]},"layer":8,"n":-7,"big":18446744073709551615}]})",
      " [ true , false , null , 0 , -0 , -0.0 , 1E-2 , 123456789012345678901234567890 ] \r\n",
      R"({"k":1,"k":2,"z":3})",
      R"(["tab\there \"q\" \\ \/ \b\f\n\r", "\u00e9\u4e2d", "王伟", ""])",
      R"([[1,[2,[3,4,5,6,7]],8],{"a":[{"b":[[],[{}]]},{"c":{"d":[9]}}]},[[[[[10]]]]]])",
      "{}", "[]", "\"\"", "3.25", "\xEF\xBB\xBF[1]",
  };
  for (const char* text : good) {
    const Json expected = Json::parse(text);
    const Json got = ParseJson(text);
    EXPECT_EQ(got, expected) << text;
    // Json compares numbers by value, so 0 and 0.0 are equal above. The dumped text tells them
    // apart.
    EXPECT_EQ(got.dump(), expected.dump()) << text;
    if (got.is_object() && got.contains("objects")) {
      const Json& o = got["objects"][0];
      // Signed and unsigned integers dump alike, so their kinds are checked here. The library
      // counts unsigned numbers as integers too, which is why "n" needs both halves of its check.
      EXPECT_TRUE(o["layer"].is_number_unsigned());
      EXPECT_TRUE(o["n"].is_number_integer() && !o["n"].is_number_unsigned());
      EXPECT_TRUE(o["transform"]["position"][0].is_number_float());
    }
  }
  const char* const bad[] = {"{\"a\":1,}", "[01]", "[1.]", "[.5]", "[+1]", "{\"a\" 1}", "[1 2]", "tru",
                             "\"a\nb\"", "\"\xC3\x28\"", "\"\xED\xA0\x80\"", "[1]x", "", "\"\\x\""};
  for (const char* text : bad) {
    std::string expected;
    try {
      const Json j = Json::parse(text);
    } catch (const Json::parse_error& e) {
      expected = e.what();
    }
    // Guards the table itself: a text that the library accepts would leave expected empty and
    // prove nothing.
    ASSERT_FALSE(expected.empty()) << text;
    try {
      const Json j = ParseJson(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const Json::parse_error& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  // The library reports a number too big for a double as out_of_range and not as parse_error, so
  // this case can't sit in the table above, whose handlers catch parse_error.
  EXPECT_THROW((void)ParseJson("[1e999]").size(), Json::out_of_range) << "as the library: too big a number";
}

}  // namespace
}  // namespace eng
