#include "dialog/criteria_dialog_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "common/program_state.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog_golden.h"

namespace {

class CriteriaDialogLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    ResetProgramState();
  }
};

const std::string kBlankRow(80, ' ');

TEST_F(CriteriaDialogLayoutTest, DrawsTheWholeScreenCellForCell) {
  // Leftovers in other colours must not survive the drawing.
  SetColours(2, 5);
  ClearScreen();
  PrintLine("left over");
  DrawCriteriaDialog();

  for (int row = 1; row <= 24; ++row) {
    SCOPED_TRACE(row);
    if (row >= 6 && row <= 16) {
      EXPECT_EQ(Cp437ToUtf8(RowText(row)),
                std::string(14, ' ') + kDialogPicture[row - 6] + std::string(15, ' '));
      EXPECT_EQ(ColourRuns(row), kDialogColourRuns[row - 6]);
    } else {
      EXPECT_EQ(RowText(row), kBlankRow);
      EXPECT_EQ(ColourRuns(row), "1-80: 14/1");
    }
  }
  EXPECT_EQ(RowText(25), std::string(33, ' ') + "Starsift v1.0" + std::string(34, ' '));
  EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
}

TEST_F(CriteriaDialogLayoutTest, SetsTheOriginAndLeavesItsColoursAndCursor) {
  g_dialog_origin = DialogOrigin{1, 1};
  DrawCriteriaDialog();
  EXPECT_EQ(g_dialog_origin.row, 6);
  EXPECT_EQ(g_dialog_origin.column, 17);
  EXPECT_EQ(g_dialog_background, 3);
  EXPECT_EQ(CurrentScreen().foreground, 0);
  EXPECT_EQ(CurrentScreen().background, 1);
  EXPECT_EQ(CursorRow(), 17);
  EXPECT_EQ(CurrentScreen().column, 1);
}

TEST_F(CriteriaDialogLayoutTest, DittoMarksArePiecesOfAQuoteMarkAndABlank) {
  const struct {
    int count;
    std::string written;
  } cases[] = {{-1, ""}, {0, ""}, {1, "\" "}, {3, "\" \" \" "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ScriptReset();
    SetColours(15, 3);
    PrintDittoMarks(c.count);
    EXPECT_EQ(RowText(1), c.written + std::string(80 - c.written.size(), ' '));
    EXPECT_EQ(CurrentScreen().column, 1 + static_cast<int>(c.written.size()));
  }
  ScriptReset();
  SetColours(15, 3);
  PrintDittoMarks(2);
  EXPECT_EQ(ColourRuns(1), "1-4: 15/3; 5-80: 7/0");
}

}  // namespace
