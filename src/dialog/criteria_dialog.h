// The criteria dialog: check boxes, rating fields, OK and Cancel.
#pragma once

#include <optional>

#include "common/text.h"
#include "rating/search_criteria.h"
#include "rating/star_rating.h"

// What the dialog holds while it runs: the four boxes and the three field texts. A
// default DialogState is the dialog as it opens.
struct DialogState {
  CriteriaFlags flags{.equal = true};
  Text single_rating_text = "DUD";
  Text between_low_text;
  Text between_high_text;
};

// What the user chose with OK: the criteria and the caption that names them.
struct SearchChoice {
  SearchCriteria criteria;
  Text caption;
};

// Runs the dialog from DialogState{}: draws it, then waits for keys until "o", or "c" or
// Esc, acting on each other key with ActOnDialogKey. Returns the choice that
// AcceptCriteria makes on "o", nothing on "c" or Esc; the screen is left showing the
// dialog either way.
std::optional<SearchChoice> RunCriteriaDialog();

// Acts on one key of the running dialog:
//   "e", "l", "g"  ToggleEqual, ToggleLess, ToggleGreater
//   "b"            SelectBetween
//   "r"            turns Between off and Equal on if Between was on, then edits the
//                  single rating field
//   "a"            selects Between (never refused), then edits the low and high fields
// Esc in a field ends the command: its field texts stay as they were before it, the
// boxes as the command left them. Other keys are ignored.
void ActOnDialogKey(DialogState& state, const Text& key);

// Each switches its box and writes its mark; Between, if on, goes off first. Refused
// with the tone, changing nothing, when the box is the only one on.
void ToggleEqual(CriteriaFlags& flags);
void ToggleLess(CriteriaFlags& flags);
void ToggleGreater(CriteriaFlags& flags);

// Turns Between on and Equal, Less and Greater off, writing the marks; refused with the
// tone when Between is already on.
void SelectBetween(CriteriaFlags& flags);

// The choice that OK makes from `state`: the three field texts become the criteria's
// rating, low and high (RatingFromFieldText) whatever the boxes, the mode is Between or
// the one the boxes derive, and the caption is built from the criteria.
SearchChoice AcceptCriteria(const DialogState& state);
