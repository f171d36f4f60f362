#include "dialog/criteria_dialog.h"

#include <string_view>
#include <utility>

#include "console/console.h"
#include "dialog/criteria_dialog_layout.h"
#include "dialog/rating_entry_field.h"
#include "rating/rating_field_text.h"

namespace {

const Text kEscape = "\x1b";
// The dialog's keys, for the hint row below the screen (0xFA is the middle dot).
constexpr std::string_view kDialogHints =
    "e l g b  boxes \xFA r a  ratings \xFA o  OK \xFA c Esc  Cancel";

void SetFlag(bool& flag, bool value, int row_offset) {
  flag = value;
  WriteMark(row_offset, flag);
}

// The rule shared by Equal, Less and Greater: `box` with its row `row_offset`, and the
// other two boxes' flags.
void ToggleBox(CriteriaFlags& flags, bool& box, int row_offset, bool other, bool another) {
  // Switching off the only box on would leave none.
  if (!other && !another && !flags.between) {
    RefusalTone();
    return;
  }
  if (flags.between) SetFlag(flags.between, false, kBetweenRowOffset);
  SetFlag(box, !box, row_offset);
}

void TurnBetweenOn(CriteriaFlags& flags) {
  SetFlag(flags.between, true, kBetweenRowOffset);
  SetFlag(flags.greater, false, kGreaterRowOffset);
  SetFlag(flags.equal, false, kEqualRowOffset);
  SetFlag(flags.less, false, kLessRowOffset);
}

// The edits copy the field text in, so that the state keeps it while the field runs.
void EditSingleRating(DialogState& state) {
  CriteriaFlags& flags = state.flags;
  if (flags.between) {
    SetFlag(flags.between, false, kBetweenRowOffset);
    SetFlag(flags.equal, true, kEqualRowOffset);
  }
  if (auto text = EditRatingField(state.single_rating_text, kSingleFieldCell)) {
    state.single_rating_text = std::move(*text);
  }
}

// Esc in either field ends the command with both texts as they were before it.
void EditBetweenBounds(DialogState& state) {
  if (!state.flags.between) TurnBetweenOn(state.flags);
  auto low = EditRatingField(state.between_low_text, kLowFieldCell);
  if (!low) return;
  auto high = EditRatingField(state.between_high_text, kHighFieldCell);
  if (!high) {
    DrawRatingField(state.between_low_text, kLowFieldCell);
    DrawRatingField(state.between_high_text, kHighFieldCell);
    PrintLine("");
    return;
  }
  state.between_low_text = std::move(*low);
  state.between_high_text = std::move(*high);
}

}  // namespace

std::optional<SearchChoice> RunCriteriaDialog() {
  DialogState state;
  DrawCriteriaDialog(state);
  for (;;) {
    // Again after each key: a rating field shows hints of its own.
    ShowKeyHints(kDialogHints);
    const Text key = WaitKey();
    if (key == "c" || key == kEscape) return std::nullopt;
    if (key == "o") {
      // No key answers during the search that follows.
      ShowKeyHints("");
      return AcceptCriteria(state);
    }
    ActOnDialogKey(state, key);
  }
}

void ActOnDialogKey(DialogState& state, const Text& key) {
  if (key == "r") {
    EditSingleRating(state);
  } else if (key == "a") {
    EditBetweenBounds(state);
  } else if (key == "e") {
    ToggleEqual(state.flags);
  } else if (key == "l") {
    ToggleLess(state.flags);
  } else if (key == "g") {
    ToggleGreater(state.flags);
  } else if (key == "b") {
    SelectBetween(state.flags);
  }
}

void ToggleEqual(CriteriaFlags& flags) {
  ToggleBox(flags, flags.equal, kEqualRowOffset, flags.less, flags.greater);
}

void ToggleLess(CriteriaFlags& flags) {
  ToggleBox(flags, flags.less, kLessRowOffset, flags.equal, flags.greater);
}

void ToggleGreater(CriteriaFlags& flags) {
  ToggleBox(flags, flags.greater, kGreaterRowOffset, flags.less, flags.equal);
}

void SelectBetween(CriteriaFlags& flags) {
  if (flags.between) {
    RefusalTone();
    return;
  }
  TurnBetweenOn(flags);
}

SearchChoice AcceptCriteria(const DialogState& state) {
  SearchChoice choice;
  SearchCriteria& criteria = choice.criteria;
  criteria.rating = RatingFromFieldText(state.single_rating_text);
  criteria.low = RatingFromFieldText(state.between_low_text);
  criteria.high = RatingFromFieldText(state.between_high_text);
  const CriteriaFlags& flags = state.flags;
  criteria.mode = flags.between ? SearchMode::Between
                                : DeriveSearchMode(flags.equal, flags.less, flags.greater);
  choice.caption = BuildReportCaption(criteria);
  return choice;
}
