/*
 * Checks the layout at the sizes where it changes, and the key hints with and without UTF-8.
 */
#include "console/terminal_layout.h"

#include <gtest/gtest.h>

namespace {

// The hints need a 26th row: at 24 and 25 rows the screen takes every row. One column or one row
// too few gives the empty layout, however large the other measure is.
TEST(TerminalLayoutTest, TheScreenFromTheTopAndTheHintsJustBelowIt) {
  const struct {
    int rows;
    int columns;
    TerminalLayout layout;
  } cases[] = {
      {25, 80, {25, 0}},                      // the screen exactly
      {24, 80, {24, 0}},                      // without the title bar
      {24, 132, {24, 0}},                     // wider changes nothing
      {26, 80, {25, 26}},                     // one row to spare: the hints
      {60, 200, {25, 26}}, {23, 80, {0, 0}},  // too small: the notice
      {30, 79, {0, 0}},    {0, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutFor(c.rows, c.columns), c.layout) << c.columns << " x " << c.rows;
  }
}

TEST(TerminalLayoutTest, HintsKeepTheirDotsOnlyInUtf8) {
  const struct {
    const char* hints;
    bool utf8;
    const char* line;
  } cases[] = {
      {"o  OK \xFA c Esc  Cancel", true, "o  OK \u00B7 c Esc  Cancel"},
      {"o  OK \xFA c Esc  Cancel", false, "o  OK | c Esc  Cancel"},
      {"\x82\xC4\xDB", true, "\u00E9\u2500\u2588"},
      {"\x82\xC4\xDB", false, "e++"},
      {"", true, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyHintLine(c.hints, c.utf8), c.line) << c.hints << (c.utf8 ? " in UTF-8" : "");
  }
}

}  // namespace
