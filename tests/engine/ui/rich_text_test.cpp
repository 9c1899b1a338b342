// Rich-text tags: what the player reads, and the styled runs the renderer draws.
#include <gtest/gtest.h>

#include "engine/ui/rich_text.hpp"
#include "engine/ui/text.hpp"

namespace eng {
namespace {

// Checks how tagged text is split into styled runs and how it reads with the tags removed.
// StripRichText is tested with a table of inputs, ParseRichText by looking at single runs, and the
// Text component for its switch between the two readings.
TEST(RichTextTest, StripsSupportedTagsAndKeepsEverythingElse) {
  struct Case {
    const char* in;
    const char* plain;
  };
  // An opening tag counts only when its value is valid; otherwise it stays as text. An end tag of
  // a supported kind is removed even when it closes nothing, so a bad opening tag stays while its
  // end tag goes.
  const Case cases[] = {
      {"<color=#35ba16>12</color>/<color=#0051ff>20</color>", "12/20"},
      {"<size=40>Big</size> small", "Big small"},
      {"<b><i>x</i></b>", "x"},
      {"<color=#ff000080>half</color>", "half"},
      {"a < b > c", "a < b > c"},
      {"<color=red>named colours are not tags</color>", "<color=red>named colours are not tags"},
      {"<size=0>zero</size>", "<size=0>zero"},
      {"<sprite=1>", "<sprite=1>"},
      {"unclosed <color=#ffffff>tail", "unclosed tail"},
      {"stray </color> end", "stray  end"},
      // Malformed colour and size tags are shown as written; their end tags still close nothing.
      {"<color=#12345>five digits</color>", "<color=#12345>five digits"},
      {"<color=#gg0000>not hex</color>", "<color=#gg0000>not hex"},
      {"<color=#ff0000 never closed", "<color=#ff0000 never closed"},
      {"<size=abc>x</size>", "<size=abc>x"},
      {"<size=-4>x</size>", "<size=-4>x"},
      {"<size=>x</size>", "<size=>x"},
      {"<size=99999999999>too big</size>", "<size=99999999999>too big"},
      {"<<color=#ff0000>>x</color>", "<>x"},
      {"<color=#ff0000>a<size=20>b</color>c</size>", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.plain) << c.in;
}

TEST(RichTextTest, RunsCarryNestedColourAndSize) {
  const auto runs = ParseRichText("a<color=#ff0000>b<size=30>c</size>d</color>e");
  // The indexing below needs all five runs, so a wrong count has to stop the test.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_FALSE(runs[0].color);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_EQ(*runs[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_EQ(*runs[2].size, 30);
  EXPECT_EQ(*runs[2].color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(runs[3].size);
  EXPECT_EQ(runs[4].text, "e");
  EXPECT_FALSE(runs[4].color);
}

TEST(RichTextTest, CrossedTagsCloseTheirOwnKindOnly) {
  // The end tag for colour comes while size is still open. It ends the red only, so c keeps size
  // 20 without a colour and d has neither.
  const auto runs = ParseRichText("<color=#ff0000>a<size=20>b</color>c</size>d");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[1].color && runs[1].size);
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_FALSE(runs[2].color);
  EXPECT_EQ(*runs[2].size, 20);
  EXPECT_FALSE(runs[3].color || runs[3].size);
}

TEST(RichTextTest, TextWithRichTextOffShowsTagsAsWritten) {
  Text t;
  t.text = "<b>bold</b>";
  EXPECT_EQ(t.PlainText(), "bold");
  // The flag is read on each call, so the same component changes its answer without the text being
  // set again.
  t.richText = false;
  EXPECT_EQ(t.PlainText(), "<b>bold</b>");
  ASSERT_EQ(t.Runs().size(), 1u);
  EXPECT_EQ(t.Runs()[0].text, "<b>bold</b>");
}

}  // namespace
}  // namespace eng
