#include "dialog/criteria_dialog_layout.h"

#include <cstddef>
#include <string_view>

#include "common/text.h"
#include "console/console.h"
#include "console/title_bar.h"
#include "dialog/cell_position.h"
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

// The screen cell of the dialog's top-left corner; every dialog position is an offset
// from it.
constexpr CellPosition kDialogOrigin{6, 17};

// The rows of the four check boxes and of the high field, as offsets from the origin.
constexpr int kEqualRowOffset = 1;
constexpr int kLessRowOffset = 2;
constexpr int kGreaterRowOffset = 3;
constexpr int kBetweenRowOffset = 4;
constexpr int kAndRowOffset = 5;

constexpr int kBoxColumnOffset = 11;    // each "[ ]", its mark one column on
constexpr int kInnerWidth = 45;         // cells between the frame's vertical lines
constexpr int kBottomBorderRow = 9;     // offset of the frame's last row
constexpr int kShadowWidth = 47;        // the shadow's bottom row
constexpr int kLabelColumnOffset = 14;  // where each row's label starts, after its box

// The dialog's keys outside its fields, for the hint row below the screen (0xFA is the
// middle dot).
constexpr std::string_view kDialogHints =
    "e l g b  boxes \xFA r a  ratings \xFA o Enter  OK \xFA c Esc  Cancel";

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
// its mark, the label from kLabelColumnOffset and ditto marks. The rating fields that
// end three of the rows are drawn on their own.
struct ContentRow {
  int row_offset;
  std::string_view lead;
  bool CriteriaFlags::*box;  // nullptr: no box
  std::string_view label;    // "&" before a hot-key letter
  int ditto_marks;
};

constexpr ContentRow kContentRows[] = {
    {kEqualRowOffset, "Range: ", &CriteriaFlags::equal, " &Equal to a &rating of ", 0},
    {kLessRowOffset, "", &CriteriaFlags::less, " &Less than ", 11},
    {kGreaterRowOffset, "", &CriteriaFlags::greater, " &Greater than  ", 9},
    {kBetweenRowOffset, "", &CriteriaFlags::between, " &Between a r&ating of ", 0},
    {kAndRowOffset, "", nullptr, " and ", 0},
};

// The first cell of each rating field.
constexpr struct {
  RatingField field;
  CellPosition first_cell;
} kFieldCells[] = {
    {RatingField::kSingle, Offset(kDialogOrigin, kEqualRowOffset, 36)},
    {RatingField::kLow, Offset(kDialogOrigin, kBetweenRowOffset, 35)},
    {RatingField::kHigh, Offset(kDialogOrigin, kAndRowOffset, 19)},
};

// Draws a content row over the frame's blanks, with the mark that `flags` give its box.
void DrawContentRow(const ContentRow& row, const CriteriaFlags& flags) {
  if (!row.lead.empty()) {
    MoveToDialogCell(row.row_offset, kBoxColumnOffset - static_cast<int>(row.lead.size()));
    SetColours(kDialogColours);
    PrintText(row.lead);
  }
  if (row.box != nullptr) {
    MoveToDialogCell(row.row_offset, kBoxColumnOffset);
    SetColours(kFieldColours);
    PrintText(flags.*row.box ? "[X]" : "[ ]");
  }
  MoveToDialogCell(row.row_offset, kLabelColumnOffset);
  PrintLabel(row.label);
  SetColours(kDialogColours);
  PrintDittoMarks(row.ditto_marks);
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

  // The parts do not overlap except where the contents and fields write over the frame's
  // blanks; the shadow goes last for the colours and cursor it leaves.
  DrawFrame();
  for (const ContentRow& row : kContentRows) DrawContentRow(row, state.flags);
  for (const auto& [field, first_cell] : kFieldCells) {
    const bool editing = state.edit && state.edit->field == field;
    DrawRatingField(ShownFieldText(state, field), first_cell,
                    editing ? FieldLook::kEditing : FieldLook::kAtRest);
  }
  DrawButton(14, 'O', "K");
  DrawButton(24, 'C', "ancel");
  DrawDialogShadow();
  ShowKeyHints(state.edit ? kRatingFieldHints : kDialogHints);
}

void PrintDittoMarks(int count) {
  for (int i = 0; i < count; ++i) PrintText("\" ");
}
