/*
 * Checks the wording of the size notice, the wrapping rules one by one, and then both together as
 * a narrow terminal would show them.
 */
#include "console/terminal_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TerminalNoticeTest, NamesBothSizesAndTheWaysOn) {
  EXPECT_EQ(SizeNotice(60, 20, true),
            "Starsift needs a terminal of at least 80 \u00D7 24; this one is 60 \u00D7 20. "
            "Enlarge the window, or press Ctrl-C to leave.");
  EXPECT_EQ(SizeNotice(79, 25, false),
            "Starsift needs a terminal of at least 80 x 24; this one is 79 x 25. "
            "Enlarge the window, or press Ctrl-C to leave.");
}

// "one two" has 7 characters, so it fits at width 7 and breaks at 6; with max_lines 2 the third
// word is dropped. Blanks at the ends and repeated blanks vanish, and a width or line count of 0
// gives no lines.
TEST(TerminalNoticeTest, WrapsAtBlanksToTheWidth) {
  const struct {
    const char* text;
    int width;
    int max_lines;
    Lines lines;
  } cases[] = {
      {"one two three", 80, 25, {"one two three"}},
      {"one two three", 7, 25, {"one two", "three"}},
      {"one two three", 6, 25, {"one", "two", "three"}},
      {"one two three", 6, 2, {"one", "two"}},
      {"  one   two  ", 80, 25, {"one two"}},
      {"abcdefgh ij", 3, 25, {"abc", "def", "gh", "ij"}},
      {"\u00D7\u00D7\u00D7 \u00D7", 4, 25, {"\u00D7\u00D7\u00D7", "\u00D7"}},  // UTF-8 counts once
      {"\u00D7\u00D7\u00D7", 2, 25, {"\u00D7\u00D7", "\u00D7"}},  // cut between characters
      {"one", 0, 25, {}},
      {"one", 5, 0, {}},
      {"", 5, 5, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapWords(c.text, c.width, c.max_lines), c.lines)
        << "\"" << c.text << "\" in " << c.width << " x " << c.max_lines;
  }
}

// The first line has 58 characters, and a blank plus "60" would make 61, so the number moves to
// the second line.
TEST(TerminalNoticeTest, TheNoticeFitsA60ColumnTerminal) {
  const Lines lines = WrapWords(SizeNotice(60, 20, true), 60, 20);
  EXPECT_EQ(lines, (Lines{"Starsift needs a terminal of at least 80 \u00D7 24; this one is",
                          "60 \u00D7 20. Enlarge the window, or press Ctrl-C to leave."}));
}

}  // namespace
