// The ten-cell rating field of the criteria dialog.
#pragma once

#include <optional>

#include "common/text.h"
#include "dialog/cell_position.h"
#include "rating/rating_field_text.h"

// Lets the user edit `text` (at most kRatingFieldWidth characters) in the field whose
// first cell is `first_cell`, and returns it once Enter is pressed on a text that passes
// the check below. Esc leaves the field: it shows `text` again as it was given, and
// nothing is returned. Owns the keyboard until then.
//
// Typing appends one of ". D U / * - 0-9" or a blank (exact case); Backspace removes the
// last character. Appending to a full field, Backspace on an empty one and a refused
// Enter sound the refusal tone and change nothing; every other key is ignored silently.
// Before every poll the field is drawn bright white on light grey: the text, a full-block
// cursor mark after it unless it is full, then blanks.
//
// The check on Enter: an empty text is refused. A text holding a "*" first gets the blank
// that InsertFractionSpace puts in front of a trailing fraction (and keeps it even when
// refused; a text that would then exceed the field is refused as it is), and passes when
// it is exactly the written form of the rating it reads as. Any other text passes when
// its numeric value is a whole multiple of a quarter that the written form spells out,
// and is returned as typed.
//
// On return the accepted text (after Esc, the text given) is drawn black on light grey
// over all ten cells, those colours stay in force and the cursor is at column 1 of the
// row below.
std::optional<Text> EditRatingField(Text text, CellPosition first_cell);

// Draws `text` (at most kRatingFieldWidth characters) black on light grey over the field
// whose first cell is `first_cell`, blanks after it. Leaves those colours and the cursor
// just after the field.
void DrawRatingField(const Text& text, CellPosition first_cell);
