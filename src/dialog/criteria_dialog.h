// The criteria dialog: check boxes, rating fields, OK and Cancel.
#pragma once

#include "common/program_state.h"

// Runs the dialog from its initial state (Equal on, the single rating "DUD", both bounds
// empty): draws it, then polls keys until "o" or "c", acting on each key in turn.
//   "e", "l", "g"  ToggleEqual, ToggleLess, ToggleGreater
//   "b"            SelectBetween
//   "r"            turns Between off and Equal on if Between was on, then edits the
//                  single rating field
//   "a"            selects Between (never refused), then edits the low and high fields
// Other keys are ignored. On "c" the screen is cleared to yellow on blue and the program
// ends with status 0. On "o" the three field texts become the criteria's rating, low and
// high (RatingFromFieldText), the mode is Between or derived from the boxes, the report
// caption is built, and the call returns.
void RunCriteriaDialog();

// Each switches its box and writes its mark; Between, if on, goes off first. Refused
// with the tone, changing nothing, when the box is the only one on.
void ToggleEqual();
void ToggleLess();
void ToggleGreater();

// Turns Between on and Equal, Less and Greater off, writing the marks; refused with the
// tone when Between is already on.
void SelectBetween();

// The rating a field text stands for: its numeric value when that is not 0 ("2.5" is
// 2.5, " 3/4" is 3); otherwise the star rating of a text holding a "*" ("** 1/2" is
// 2.5); otherwise 0 (the zero ratings "DUD", "0", "-", "." and the empty text).
StarRating RatingFromFieldText(Text text);
