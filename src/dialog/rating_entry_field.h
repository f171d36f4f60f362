// The ten-cell rating field of the criteria dialog: what one key does to the text being
// edited in it, and how it is drawn.
#pragma once

#include <string_view>

#include "common/text.h"
#include "dialog/cell_position.h"
#include "rating/rating_field_text.h"

// The keys of a field being edited, for the hint row below the screen (0xFA is the
// middle dot).
constexpr std::string_view kRatingFieldHints =
    "Enter  accept \xFA Backspace  erase \xFA Esc  leave the field";

// How a key leaves the editing of a field.
enum class FieldOutcome {
  kEditing,   // editing goes on, with the text the key left (perhaps unchanged)
  kRefused,   // editing goes on; the key is refused with the tone
  kAccepted,  // Enter on a text that passes the check: editing ends with it
  kLeft,      // Esc: editing ends, and the field keeps the text it had before it
};

struct FieldStep {
  Text text;
  FieldOutcome outcome;
};

// What `key` does to the field being edited with `text` (at most kRatingFieldWidth
// characters). Typing appends one of ". D U / * - 0-9" or a blank (exact case);
// Backspace removes the last character; Enter checks the text (CheckFieldText), which a
// star form may leave with a blank put in front of its fraction, refused or not.
// Appending to a full field, Backspace on an empty one and Enter on a text that fails
// the check are refused and change nothing else; every other key changes nothing.
FieldStep ActOnFieldKey(Text text, std::string_view key);

enum class FieldLook {
  kAtRest,   // black on light grey: the text, then blanks
  kEditing,  // bright white on light grey: the text, a full-block cursor mark after it
             // unless the field is full, then blanks
};

// Draws `text` (at most kRatingFieldWidth characters) over the ten cells of the field
// whose first cell is `first_cell`. Leaves the look's colours and the cursor just after
// the field.
void DrawRatingField(const Text& text, CellPosition first_cell, FieldLook look);
