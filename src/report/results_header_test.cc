/*
 * Draws the header on a scripted screen, then reads back the text, the colours and the cursor. The
 * script is reset before each test and each caption length, so a screen holds old text only where
 * a test prints it first.
 */
#include "report/results_header.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

class ResultsHeaderTest : public testing::Test {
 protected:
  void SetUp() override { ScriptReset(); }
};

const std::string kRule(80, static_cast<char>(196));

TEST_F(ResultsHeaderTest, HeaderDrawsCaptionRuleAndTitleBarOnAClearedScreen) {
  const std::string caption = "Matches in circuit with a rating of ***";
  // Other colours and a stray line come first, so that the checks show both replaced.
  SetColours(0, 7);
  PrintLine("left over");
  DrawResultsHeader(caption);
  EXPECT_EQ(RowText(1), caption + std::string(80 - caption.size(), ' '));
  EXPECT_EQ(ColourRuns(1), "1-80: 14/1");
  EXPECT_EQ(RowText(2), kRule);
  EXPECT_EQ(ColourRuns(2), "1-80: 3/1");
  for (int row = 3; row <= 24; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(ColourRuns(row), "1-80: 14/1") << row;
  }
  EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  // The rule fills all 80 columns of row 2, and its line end must not take the cursor on to row 4.
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CurrentScreen().column, 1);
  EXPECT_FALSE(CurrentScreen().pending);
  EXPECT_EQ(CurrentScreen().foreground, 14);
  EXPECT_EQ(CurrentScreen().background, 1);
}

TEST_F(ResultsHeaderTest, CaptionLengths) {
  const struct {
    std::size_t length;
    std::string row1;
  } cases[] = {
      {0, std::string(80, ' ')},
      {80, std::string(80, 'a')},
      // The part that runs on to row 2 is overwritten by the rule.
      {81, std::string(80, 'a')},
      {160, std::string(80, 'a')},
  };
  // A caption of 80 just fills row 1, one of 81 puts a single character on row 2, and one of 160
  // fills row 2 as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ScriptReset();
    DrawResultsHeader(std::string(c.length, 'a'));
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(RowText(2), kRule);
    EXPECT_EQ(RowText(3), std::string(80, ' '));
    EXPECT_EQ(CursorRow(), 3);
  }
}

TEST_F(ResultsHeaderTest, RedrawAfterAFullPageGivesTheSameScreen) {
  DrawResultsHeader("All matches with ratings");
  const Screen first = CurrentScreen();
  SetColours(3, 1);
  // At 90 characters each line is wider than the screen, so these 22 lines overfill the 22 rows
  // from 3 to 24.
  for (int row = 3; row <= 24; ++row) PrintLine(std::string(90, 'x'));
  DrawResultsHeader("All matches with ratings");
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The cells count from 0, ScreenCell from 1.
      ASSERT_EQ(ScreenCell(row, column), first.cells[row - 1][column - 1]) << row << "," << column;
    }
  }
}

}  // namespace
