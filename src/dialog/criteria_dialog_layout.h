// The criteria dialog screen as first shown: title bar, framed dialog with its check
// boxes, rating fields, OK and Cancel buttons and shadows.
#pragma once

// Offsets from the dialog origin of the cells that the dialog's keys rewrite.
constexpr int kMarkColumnOffset = 12;  // the mark inside each "[ ]"
constexpr int kEqualMarkRowOffset = 1;
constexpr int kLessMarkRowOffset = 2;
constexpr int kGreaterMarkRowOffset = 3;
constexpr int kBetweenMarkRowOffset = 4;
constexpr int kSingleFieldRowOffset = 1;
constexpr int kSingleFieldColumnOffset = 36;
constexpr int kLowFieldRowOffset = 4;
constexpr int kLowFieldColumnOffset = 35;
constexpr int kHighFieldRowOffset = 5;
constexpr int kHighFieldColumnOffset = 19;

// Sets colours 14 on 1, clears the screen and draws the title bar; then sets the dialog
// origin to row 6, column 17 and the dialog background to 3 and draws the dialog in its
// initial state: Equal ticked, the single field "DUD", both between fields blank. Leaves
// colours 0 on 1 and the cursor at column 1 of the row below the dialog's shadow.
void DrawCriteriaDialog();

// Writes `count` ditto pieces (a double quote mark and a blank) at the cursor in the
// colours in force; nothing for a count below 1.
void PrintDittoMarks(int count);
