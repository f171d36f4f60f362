#include "dialog/criteria_dialog_layout.h"

#include <string>

#include "common/text.h"
#include "console/console.h"
#include "report/results_header.h"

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

constexpr int kInnerWidth = 45;   // cells between the frame's vertical lines
constexpr int kShadowWidth = 47;  // the shadow's bottom row

// The row of the dialog `row_offset` rows below the origin, at the origin column.
void MoveToDialogRow(int row_offset) {
  MoveCursor(kDialogOrigin.row + row_offset, kDialogOrigin.column);
}

void MoveToDialogCell(int row_offset, int column_offset) {
  MoveCursor(kDialogOrigin.row + row_offset, kDialogOrigin.column + column_offset);
}

// The left margin, the frame's vertical line and `blanks` blanks.
Text LeftEdge(int blanks) {
  return Text{' ', kVertical} + Text(static_cast<std::size_t>(blanks), ' ');
}

// Screen, title bar, top border and the Equal row up to its hot-key colour.
void DrawStageOne() {
  SetColours(14, 1);
  ClearScreen();
  DrawTitleBar();

  MoveToDialogRow(0);
  SetColours(15, 3);
  PrintLine(Text{' ', kTopLeft} + Text(kInnerWidth, kHorizontal) + Text{kTopRight, ' '});

  MoveToDialogRow(1);
  PrintText(LeftEdge(2));
  SetColours(15, 3);
  PrintText("Range: ");
  SetColours(0, 7);
  PrintText("[X]");
  SetColours(15, 3);
  PrintText(" ");
  SetColours(6, 3);
}

// The rest of the Equal row, the Less row and the start of the Greater row.
void DrawStageTwo() {
  PrintText("E");
  SetColours(15, 3);
  PrintText("qual to a ");
  SetColours(6, 3);
  PrintText("r");
  SetColours(15, 3);
  PrintText("ating of ");
  SetColours(0, 7);
  PrintText("DUD       ");
  SetColours(15, 3);
  PrintLine(Text{' ', kVertical, ' '});

  MoveToDialogRow(2);
  PrintText(LeftEdge(2));
  SetColours(15, 3);
  PrintText("       ");
  SetColours(0, 7);
  PrintText("[ ]");
  SetColours(15, 3);
  PrintText(" ");
  SetColours(6, 3);
  PrintText("L");
  SetColours(15, 3);
  PrintText("ess than ");
  PrintDittoMarks(11);
  PrintLine(Text{kVertical, ' '});

  MoveToDialogRow(3);
  PrintText(LeftEdge(2));
  SetColours(15, 3);
  PrintText("       ");
}

// The rest of the Greater row, the Between and "and" rows, the blank rows and the
// bottom border.
void DrawStageThree() {
  SetColours(0, 7);
  PrintText("[ ]");
  SetColours(15, 3);
  PrintText(" ");
  SetColours(6, 3);
  PrintText("G");
  SetColours(15, 3);
  PrintText("reater than  ");
  PrintDittoMarks(9);
  PrintLine(Text{kVertical, ' '});

  MoveToDialogRow(4);
  PrintText(LeftEdge(2));
  SetColours(15, 3);
  PrintText("       ");
  SetColours(0, 7);
  PrintText("[ ]");
  SetColours(15, 3);
  PrintText(" ");
  SetColours(6, 3);
  PrintText("B");
  SetColours(15, 3);
  PrintText("etween a r");
  SetColours(6, 3);
  PrintText("a");
  SetColours(15, 3);
  PrintText("ting of ");
  SetColours(0, 7);
  PrintText(Text(10, ' '));
  SetColours(15, 3);
  PrintLine(Text{' ', ' ', kVertical, ' '});

  MoveToDialogRow(5);
  PrintText(LeftEdge(13));
  SetColours(15, 3);
  PrintText("and ");
  SetColours(0, 7);
  PrintText(Text(10, ' '));
  SetColours(15, 3);
  PrintLine(Text(18, ' ') + Text{kVertical, ' '});

  for (int row_offset = 6; row_offset <= 8; ++row_offset) {
    MoveToDialogRow(row_offset);
    PrintLine(LeftEdge(kInnerWidth) + Text{kVertical, ' '});
  }

  MoveToDialogRow(9);
  PrintLine(Text{' ', kBottomLeft} + Text(kInnerWidth, kHorizontal) + Text{kBottomRight, ' '});
}

// A button face starting one column right of `column_offset` on row +7, with its
// half-block shadow: one lower half block left of the face and a row of upper half
// blocks, as wide as the face, beneath it.
void DrawButton(int column_offset, char first_letter, const char* rest) {
  MoveToDialogCell(7, column_offset);
  SetColours(0, 3);
  PrintText(Text(1, kLowerHalf));
  SetColours(15, 4);
  PrintText(" ");
  SetColours(7, 4);
  PrintText(Text(1, first_letter));
  SetColours(15, 4);
  PrintText(rest);
  SetColours(15, 4);
  PrintLine(" ");

  const Text face_rest = rest;
  MoveToDialogCell(8, column_offset);
  SetColours(0, 3);
  PrintText(Text(face_rest.size() + 3, kUpperHalf));
}

// The buttons and the shadows.
void DrawStageFour() {
  DrawButton(14, 'O', "K");
  DrawButton(24, 'C', "ancel");

  SetColours(0, 1);
  for (int row_offset = 1; row_offset <= 9; ++row_offset) {
    MoveToDialogCell(row_offset, -2);
    PrintLine(Text(2, kFullBlock));
  }
  MoveToDialogCell(10, -2);
  PrintLine(Text(kShadowWidth, kFullBlock));
}

}  // namespace

void DrawCriteriaDialog() {
  // Each stage goes on at the cursor and in the colours that the previous one left.
  DrawStageOne();
  DrawStageTwo();
  DrawStageThree();
  DrawStageFour();
}

void PrintDittoMarks(int count) {
  for (int i = 0; i < count; ++i) PrintText("\" ");
}
