/*
 * Draws the criteria dialog on the scripted console and reads back characters, colours and cursor.
 * The opening screen is held against a stored picture; other states are then held against that
 * opening screen with just their marks and field texts written in. The remaining tests cover the
 * colours and cursor left behind and the ditto marks.
 */
#include "dialog/criteria_dialog_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog_golden.h"

namespace {

class CriteriaDialogLayoutTest : public testing::Test {
 protected:
  void SetUp() override { ScriptReset(); }
};

const std::string kBlankRow(80, ' ');

TEST_F(CriteriaDialogLayoutTest, DrawsTheWholeScreenCellForCell) {
  // Leftovers in other colours must not survive the drawing.
  SetColours(kGreen, kMagenta);
  ClearScreen();
  PrintLine("left over");
  DrawCriteriaDialog(DialogState{});

  for (int row = 1; row <= 24; ++row) {
    SCOPED_TRACE(row);
    // The top border is on row 6, the bottom border nine rows down on row 15, and the shadow ends
    // on row 16.
    if (row >= 6 && row <= 16) {
      // The picture covers columns 15 to 65: the shadow starts two cells left of column 17, and 14
      // + 51 + 15 makes 80.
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

TEST_F(CriteriaDialogLayoutTest, ShowsTheMarksAndFieldTextsOfTheState) {
  DrawCriteriaDialog(DialogState{});
  // One element more than there are rows, so that the index is the row number.
  std::string opening[kScreenRows + 1];
  for (int row = 1; row <= kScreenRows; ++row) opening[row] = RowText(row);

  const struct {
    DialogState state;
    std::string marks;  // rows 7 to 10, column 29
  } cases[] = {
      {{{false, true, true, false}, "** 1/2", "1234567890", ""}, " XX "},
      {{{false, false, false, true}, "", "-1", "****"}, "   X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marks);
    ScriptReset();
    DrawCriteriaDialog(c.state);
    // The opening screen with these marks and field texts: nothing else differs.
    std::string expected[kScreenRows + 1];
    for (int row = 1; row <= kScreenRows; ++row) expected[row] = opening[row];
    // Column 29 is index 28: origin 17, box offset 11, and one more for the mark inside the
    // brackets.
    for (std::size_t i = 0; i < 4; ++i) expected[7 + i][28] = c.marks[i];
    // Takes texts of at most ten characters; a longer one would wrap the unsigned padding count.
    const auto field = [](const Text& text) { return text + std::string(10 - text.size(), ' '); };
    // String indexes are one less than the columns: 17 + 36 is column 53, index 52.
    expected[7].replace(52, 10, field(c.state.single_rating_text));
    expected[10].replace(51, 10, field(c.state.between_low_text));
    expected[11].replace(35, 10, field(c.state.between_high_text));
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowText(row), expected[row]) << row;
    // No field is being edited in these states, so the colours are those of the opening screen.
    for (int row = 6; row <= 16; ++row) {
      EXPECT_EQ(ColourRuns(row), kDialogColourRuns[row - 6]) << row;
    }
  }
}

TEST_F(CriteriaDialogLayoutTest, LeavesItsColoursAndCursor) {
  DrawCriteriaDialog(DialogState{});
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
    SetColours(kDialogColours);
    PrintDittoMarks(c.count);
    EXPECT_EQ(RowText(1), c.written + std::string(80 - c.written.size(), ' '));
    EXPECT_EQ(CurrentScreen().column, 1 + static_cast<int>(c.written.size()));
  }
  ScriptReset();
  SetColours(kDialogColours);
  PrintDittoMarks(2);
  // Two pieces fill four cells, and the rest of the row keeps the colours of the reset screen.
  EXPECT_EQ(ColourRuns(1), "1-4: 15/3; 5-80: 7/0");
}

}  // namespace
