// The criteria dialog screen: title bar, framed dialog with its check boxes, rating
// fields, OK and Cancel buttons and shadows.
#pragma once

#include "dialog/cell_position.h"
#include "dialog/criteria_dialog.h"

// The screen cell of the dialog's top-left corner; every dialog position is an offset
// from it.
constexpr CellPosition kDialogOrigin{6, 17};

// The rows of the four check boxes and of the high field, as offsets from the origin.
constexpr int kEqualRowOffset = 1;
constexpr int kLessRowOffset = 2;
constexpr int kGreaterRowOffset = 3;
constexpr int kBetweenRowOffset = 4;
constexpr int kAndRowOffset = 5;
constexpr int kMarkColumnOffset = 12;  // the mark inside each "[ ]"

// The first cells of the three rating fields.
constexpr CellPosition kSingleFieldCell = Offset(kDialogOrigin, kEqualRowOffset, 36);
constexpr CellPosition kLowFieldCell = Offset(kDialogOrigin, kBetweenRowOffset, 35);
constexpr CellPosition kHighFieldCell = Offset(kDialogOrigin, kAndRowOffset, 19);

// Sets colours 14 on 1, clears the screen and draws the title bar; then draws the dialog
// at kDialogOrigin showing `state`: a mark in each box that is on, and the three field
// texts. Leaves colours 0 on 1 and the cursor at column 1 of the row below the dialog's
// shadow.
void DrawCriteriaDialog(const DialogState& state);

// Shows a box's flag in its mark cell on row `row_offset`: "X" when on, a blank when off,
// black on light grey. Leaves those colours and the cursor at column 1 of the row below.
void WriteMark(int row_offset, bool flag);

// Writes `count` ditto pieces (a double quote mark and a blank) at the cursor in the
// colours in force; nothing for a count below 1.
void PrintDittoMarks(int count);
