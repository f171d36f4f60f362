// What the criteria dialog holds, what each key does to it, and the choice OK makes of
// it.
#pragma once

#include <optional>
#include <string_view>

#include "common/text.h"
#include "rating/search_criteria.h"

// The dialog's three rating fields.
enum class RatingField {
  kSingle,  // the rating of Equal, Less and Greater
  kLow,     // the low bound of Between
  kHigh,    // its high bound
};

// A rating field being edited.
struct FieldEdit {
  RatingField field = RatingField::kSingle;
  Text text;  // as typed so far
  // While the high bound is edited after "a": the low bound as it was before "a",
  // which Esc puts back.
  Text low_before;
};

// What the last key asks of the running dialog beyond the state it left.
enum class DialogRequest {
  kNothing,
  kRefusalTone,  // the key was refused
  kOk,           // accept the criteria
  kCancel,       // leave without searching
};

// The dialog at one moment: the four boxes, the three field texts as last accepted, the
// field being edited if any, and what the last key asked for. A default DialogState is
// the dialog as it opens.
struct DialogState {
  CriteriaFlags flags{.equal = true};
  Text single_rating_text = "DUD";
  Text between_low_text;
  Text between_high_text;
  std::optional<FieldEdit> edit = std::nullopt;
  DialogRequest request = DialogRequest::kNothing;
};

// The state that `key` leaves. Outside a field:
//   "e", "l", "g"  tick or untick Equal, Less, Greater; Between, if on, goes off. Refused
//                  when the box is the only one on.
//   "b"            ticks Between and unticks the other three; refused when Between is on
//   "r"            unticks Between and ticks Equal if Between was on, then edits the
//                  single rating field
//   "a"            does what "b" does, never refused, then edits the low field, and on
//                  Enter there the high field
//   "o", Enter     OK; "c" and Esc Cancel
// In a field the keys act as ActOnFieldKey says. Enter on a passing text makes it the
// field's text; Esc ends the edit with the field texts as they were before "r" or "a"
// (after "a", both bounds), the boxes as those keys left them. A refused key changes
// nothing but what it asks for; other keys are ignored.
DialogState ActOnDialogKey(DialogState state, std::string_view key);

// The text a field shows: the text being typed in it, or the one it holds.
const Text& ShownFieldText(const DialogState& state, RatingField field);

// What the user chose with OK: the criteria and the caption that names them.
struct SearchChoice {
  SearchCriteria criteria;
  Text caption;
};

// The choice that OK makes from `state`: the three field texts become the criteria's
// rating, low and high (RatingFromFieldText) whatever the boxes, the mode is Between or
// the one the boxes derive, and the caption is built from the criteria.
SearchChoice AcceptCriteria(const DialogState& state);
