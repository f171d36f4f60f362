/*
 * Turns one key into the next dialog state without drawing or sounding anything; what the caller
 * has to do is left in the request. While a field is being edited, keys go to that field, so "o"
 * does not mean OK there; otherwise they are commands. On OK the texts and boxes become search
 * criteria and a caption.
 */
#include "dialog/dialog_state.h"

#include <utility>

#include "dialog/rating_entry_field.h"
#include "rating/rating_field_text.h"

namespace {

constexpr std::string_view kEscape = "\x1b";
constexpr std::string_view kEnter = "\r";

// Where the state holds a field's text.
Text DialogState::*FieldText(RatingField field) {
  switch (field) {
    case RatingField::kSingle:
      return &DialogState::single_rating_text;
    case RatingField::kLow:
      return &DialogState::between_low_text;
    case RatingField::kHigh:
      break;
  }
  return &DialogState::between_high_text;
}

// The rule shared by Equal, Less and Greater: `box` and the other two of the three.
void ToggleBox(DialogState& state, bool CriteriaFlags::*box, bool CriteriaFlags::*other,
               bool CriteriaFlags::*another) {
  CriteriaFlags& flags = state.flags;
  // Switching off the only box on would leave none.
  if (!(flags.*other) && !(flags.*another) && !flags.between) {
    state.request = DialogRequest::kRefusalTone;
    return;
  }
  // Between excludes the other three, so "l" pressed while it is on leaves Less alone. With Equal
  // and Less on, "e" leaves Less.
  flags.between = false;
  flags.*box = !(flags.*box);
}

void StartEdit(DialogState& state, RatingField field) {
  // The edit works on a copy, so the stored text stands until the field is accepted.
  state.edit = FieldEdit{field, state.*FieldText(field), Text()};
}

void ActOnCommandKey(DialogState& state, std::string_view key) {
  CriteriaFlags& flags = state.flags;
  constexpr CriteriaFlags kBetweenAlone{.between = true};
  if (key == "e") {
    ToggleBox(state, &CriteriaFlags::equal, &CriteriaFlags::less, &CriteriaFlags::greater);
  } else if (key == "l") {
    ToggleBox(state, &CriteriaFlags::less, &CriteriaFlags::equal, &CriteriaFlags::greater);
  } else if (key == "g") {
    ToggleBox(state, &CriteriaFlags::greater, &CriteriaFlags::less, &CriteriaFlags::equal);
  } else if (key == "b") {
    if (flags.between) {
      state.request = DialogRequest::kRefusalTone;
    } else {
      flags = kBetweenAlone;
    }
  } else if (key == "r") {
    // Under Between the single rating does not apply, so Equal takes over; otherwise the marks
    // stay.
    if (flags.between) flags = CriteriaFlags{.equal = true};
    StartEdit(state, RatingField::kSingle);
  } else if (key == "a") {
    // The boxes change at once, and leaving the field later does not bring the old ones back.
    flags = kBetweenAlone;
    StartEdit(state, RatingField::kLow);
  } else if (key == "o" || key == kEnter) {
    state.request = DialogRequest::kOk;
  } else if (key == "c" || key == kEscape) {
    state.request = DialogRequest::kCancel;
  }
}

void ActOnEditKey(DialogState& state, std::string_view key) {
  FieldEdit& edit = *state.edit;
  FieldStep step = ActOnFieldKey(std::move(edit.text), key);
  edit.text = std::move(step.text);
  switch (step.outcome) {
    case FieldOutcome::kEditing:
      break;
    case FieldOutcome::kRefused:
      state.request = DialogRequest::kRefusalTone;
      break;
    case FieldOutcome::kAccepted:
      if (edit.field == RatingField::kLow) {
        // On to the high bound; the low one stands only if the high one is accepted too.
        edit.low_before = std::exchange(state.between_low_text, std::move(edit.text));
        edit.field = RatingField::kHigh;
        // Copied, not moved, so that leaving the high field keeps its stored text.
        edit.text = state.between_high_text;
        break;
      }
      // The text must be moved out before the reset, which destroys the object `edit` refers to.
      state.*FieldText(edit.field) = std::move(edit.text);
      state.edit.reset();
      break;
    case FieldOutcome::kLeft:
      // Just the high field has something to undo: if "**" was accepted over a low bound of "*",
      // low_before holds "*" and puts it back.
      if (edit.field == RatingField::kHigh) state.between_low_text = std::move(edit.low_before);
      state.edit.reset();
      break;
  }
}

}  // namespace

DialogState ActOnDialogKey(DialogState state, std::string_view key) {
  // Drops the request of the previous key; otherwise one refusal would sound again after each
  // later key.
  state.request = DialogRequest::kNothing;
  if (state.edit) {
    ActOnEditKey(state, key);
  } else {
    ActOnCommandKey(state, key);
  }
  return state;
}

const Text& ShownFieldText(const DialogState& state, RatingField field) {
  // The reference points into `state`, so it must not outlive it or come from a temporary.
  if (state.edit && state.edit->field == field) return state.edit->text;
  return state.*FieldText(field);
}

SearchChoice AcceptCriteria(const DialogState& state) {
  SearchChoice choice;
  SearchCriteria& criteria = choice.criteria;
  criteria.rating = RatingFromFieldText(state.single_rating_text);
  criteria.low = RatingFromFieldText(state.between_low_text);
  criteria.high = RatingFromFieldText(state.between_high_text);
  const CriteriaFlags& flags = state.flags;
  // Between is looked at first; the other three flags count only when it is off.
  criteria.mode = flags.between ? SearchMode::Between
                                : DeriveSearchMode(flags.equal, flags.less, flags.greater);
  // Comes last because the caption is built from the mode and ratings set above.
  choice.caption = BuildReportCaption(criteria);
  return choice;
}
