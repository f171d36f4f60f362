// The criteria dialog screen: title bar, framed dialog with its check boxes, rating
// fields, OK and Cancel buttons and shadows, drawn whole from the dialog's state.
#pragma once

#include "dialog/dialog_state.h"

// The whole dialog screen as `state` has it: sets colours 14 on 1, clears the screen and
// draws the title bar, then the dialog with its top-left corner at row 6, column 17: a
// mark in each box that is on, the three field texts (the field being edited in its
// editing look), and the keys of the moment on the hint row. Leaves colours 0 on 1 and
// the cursor at column 1 of the row below the dialog's shadow.
void DrawCriteriaDialog(const DialogState& state);

// Writes `count` ditto pieces (a double quote mark and a blank) at the cursor in the
// colours in force; nothing for a count below 1.
void PrintDittoMarks(int count);
