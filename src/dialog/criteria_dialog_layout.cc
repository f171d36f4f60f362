#include "dialog/criteria_dialog_layout.h"

#include <cstddef>
#include <string_view>

#include "common/text.h"
#include "console/console.h"
#include "console/title_bar.h"
#include "dialog/rating_entry_field.h"

namespace {

// Code page 437 box and block characters.
constexpr char kTopLeft = '\xC9';
constexpr char kHorizontal = '\xCD';
constexpr char kTopRight = '\xBB';
constexpr char kVertical = '\xBA';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';

constexpr int kInnerWidth = 45;         // cells between the frame's vertical lines
constexpr int kBottomBorderRow = 9;     // offset of the frame's last row
constexpr int kShadowWidth = 47;        // the shadow's bottom row
constexpr int kLabelColumnOffset = 14;  // where each row's label starts, after its box

void MoveToDialogCell(int row_offset, int column_offset) {
  const CellPosition cell = Offset(kDialogOrigin, row_offset, column_offset);
  MoveCursor(cell.row, cell.column);
}

// The dialog's background: every row from the top border to the bottom border, each
// with a blank margin on both sides of the frame.
void DrawFrame() {
  SetColours(kDialogColours);
  const auto frame_row = [](char left, char fill, char right) {
    return Text{' ', left} + Text(kInnerWidth, fill) + Text{right, ' '};
  };
  MoveToDialogCell(0, 0);
  PrintLine(frame_row(kTopLeft, kHorizontal, kTopRight));
  for (int row_offset = 1; row_offset < kBottomBorderRow; ++row_offset) {
    MoveToDialogCell(row_offset, 0);
    PrintLine(frame_row(kVertical, ' ', kVertical));
  }
  MoveToDialogCell(kBottomBorderRow, 0);
  PrintLine(frame_row(kBottomLeft, kHorizontal, kBottomRight));
}

// Writes `label` at the cursor in the dialog colours, except that each letter after a
// "&" (the "&" itself not shown) is in the hot-key colours.
void PrintLabel(std::string_view label) {
  while (!label.empty()) {
    const std::size_t hot = label.find('&');
    SetColours(kDialogColours);
    PrintText(label.substr(0, hot));
    if (hot == std::string_view::npos || hot + 1 == label.size()) return;
    SetColours(kHotKeyColours);
    PrintText(label.substr(hot + 1, 1));
    label.remove_prefix(hot + 2);
  }
}

// One line of the dialog's contents: an optional lead ending at the box, the box with
// its mark, the label from kLabelColumnOffset, ditto marks and a rating field.
struct ContentRow {
  int row_offset;
  std::string_view lead;
  bool CriteriaFlags::*box;  // nullptr: no box
  std::string_view label;    // "&" before a hot-key letter
  int ditto_marks;
  Text DialogState::*field;  // nullptr: no field
  CellPosition field_cell;
};

constexpr ContentRow kContentRows[] = {
    {kEqualRowOffset, "Range: ", &CriteriaFlags::equal, " &Equal to a &rating of ", 0,
     &DialogState::single_rating_text, kSingleFieldCell},
    {kLessRowOffset, "", &CriteriaFlags::less, " &Less than ", 11, nullptr, {}},
    {kGreaterRowOffset, "", &CriteriaFlags::greater, " &Greater than  ", 9, nullptr, {}},
    {kBetweenRowOffset, "", &CriteriaFlags::between, " &Between a r&ating of ", 0,
     &DialogState::between_low_text, kLowFieldCell},
    {kAndRowOffset, "", nullptr, " and ", 0, &DialogState::between_high_text, kHighFieldCell},
};

// Draws a content row over the frame's blanks, showing `state`.
void DrawContentRow(const ContentRow& row, const DialogState& state) {
  constexpr int box_column_offset = kMarkColumnOffset - 1;
  if (!row.lead.empty()) {
    MoveToDialogCell(row.row_offset, box_column_offset - static_cast<int>(row.lead.size()));
    SetColours(kDialogColours);
    PrintText(row.lead);
  }
  if (row.box != nullptr) {
    MoveToDialogCell(row.row_offset, box_column_offset);
    SetColours(kFieldColours);
    PrintText("[ ]");
    WriteMark(row.row_offset, state.flags.*row.box);
  }
  MoveToDialogCell(row.row_offset, kLabelColumnOffset);
  PrintLabel(row.label);
  SetColours(kDialogColours);
  PrintDittoMarks(row.ditto_marks);
  if (row.field != nullptr) DrawRatingField(state.*row.field, row.field_cell);
}

// A button face starting one column right of `column_offset` on row +7, with its
// half-block shadow: one lower half block left of the face and a row of upper half
// blocks, as wide as the face, beneath it from the lower half block on.
void DrawButton(int column_offset, char first_letter, std::string_view rest) {
  MoveToDialogCell(7, column_offset);
  SetColours(kButtonShadowColours);
  PrintText(Text(1, kLowerHalf));
  SetColours(kButtonColours);
  PrintText(" ");
  SetColours(kButtonLetterColours);
  PrintText(Text(1, first_letter));
  SetColours(kButtonColours);
  PrintText(rest);
  PrintText(" ");

  MoveToDialogCell(8, column_offset);
  SetColours(kButtonShadowColours);
  PrintText(Text(rest.size() + 3, kUpperHalf));
}

// The dialog's shadow: two cells left of every row below the top border, and a row
// beneath the bottom border. Leaves its colours and the cursor on the row below it.
void DrawDialogShadow() {
  SetColours(kDialogShadowColours);
  for (int row_offset = 1; row_offset <= kBottomBorderRow; ++row_offset) {
    MoveToDialogCell(row_offset, -2);
    PrintText(Text(2, kFullBlock));
  }
  MoveToDialogCell(kBottomBorderRow + 1, -2);
  PrintLine(Text(kShadowWidth, kFullBlock));
}

}  // namespace

void DrawCriteriaDialog(const DialogState& state) {
  SetColours(kBaseColours);
  ClearScreen();
  DrawTitleBar();

  // The parts do not overlap except where the contents write over the frame's blanks;
  // the shadow goes last for the colours and cursor it leaves.
  DrawFrame();
  for (const ContentRow& row : kContentRows) DrawContentRow(row, state);
  DrawButton(14, 'O', "K");
  DrawButton(24, 'C', "ancel");
  DrawDialogShadow();
}

void WriteMark(int row_offset, bool flag) {
  SetColours(kFieldColours);
  MoveToDialogCell(row_offset, kMarkColumnOffset);
  PrintLine(flag ? "X" : " ");
}

void PrintDittoMarks(int count) {
  for (int i = 0; i < count; ++i) PrintText("\" ");
}
