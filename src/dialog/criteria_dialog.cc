#include "dialog/criteria_dialog.h"

#include <utility>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "console/console.h"
#include "dialog/criteria_dialog_layout.h"
#include "dialog/rating_entry_field.h"
#include "rating/search_criteria.h"
#include "rating/star_rating.h"

namespace {

// Shows a box's flag in its mark cell: "X" when on, a blank when off.
void WriteMark(int row_offset, int flag) {
  SetColours(0, 7);
  MoveCursor(g_dialog_origin.row + row_offset, g_dialog_origin.column + kMarkColumnOffset);
  PrintLine(flag == 1 ? "X" : " ");
}

void SetFlag(int& flag, int value, int row_offset) {
  flag = value;
  WriteMark(row_offset, flag);
}

// The rule shared by Equal, Less and Greater: `box` with mark row `row_offset`, and the
// other two boxes' flags.
void ToggleBox(int& box, int row_offset, int other, int another) {
  CriteriaFlags& flags = g_criteria_flags;
  // Switching off the only box on would leave none.
  if (other == 0 && another == 0 && flags.between == 0) {
    RefusalTone();
    return;
  }
  if (flags.between == 1) SetFlag(flags.between, 0, kBetweenMarkRowOffset);
  SetFlag(box, box == 0 ? 1 : 0, row_offset);
}

void TurnBetweenOn() {
  CriteriaFlags& flags = g_criteria_flags;
  SetFlag(flags.between, 1, kBetweenMarkRowOffset);
  SetFlag(flags.greater, 0, kGreaterMarkRowOffset);
  SetFlag(flags.equal, 0, kEqualMarkRowOffset);
  SetFlag(flags.less, 0, kLessMarkRowOffset);
}

void EditSingleRating() {
  CriteriaFlags& flags = g_criteria_flags;
  if (flags.between == 1) {
    SetFlag(flags.between, 0, kBetweenMarkRowOffset);
    SetFlag(flags.equal, 1, kEqualMarkRowOffset);
  }
  g_single_rating_text = EditRatingField(
      g_single_rating_text, Offset(CellPosition{g_dialog_origin.row, g_dialog_origin.column},
                                   kSingleFieldRowOffset, kSingleFieldColumnOffset));
}

void EditBetweenBounds() {
  if (g_criteria_flags.between == 0) TurnBetweenOn();
  g_between_low_text = EditRatingField(
      g_between_low_text, Offset(CellPosition{g_dialog_origin.row, g_dialog_origin.column},
                                 kLowFieldRowOffset, kLowFieldColumnOffset));
  g_between_high_text = EditRatingField(
      g_between_high_text, Offset(CellPosition{g_dialog_origin.row, g_dialog_origin.column},
                                  kHighFieldRowOffset, kHighFieldColumnOffset));
}

void AcceptCriteria() {
  SearchCriteria& criteria = g_search_criteria;
  criteria.rating = RatingFromFieldText(g_single_rating_text);
  criteria.low = RatingFromFieldText(g_between_low_text);
  criteria.high = RatingFromFieldText(g_between_high_text);
  if (g_criteria_flags.between == 1) {
    criteria.mode = SearchMode::Between;
  } else {
    criteria.mode = DeriveSearchMode(g_criteria_flags);
  }
  g_report_caption = BuildReportCaption(criteria, g_criteria_flags);
}

}  // namespace

void RunCriteriaDialog() {
  g_criteria_flags = CriteriaFlags{1, 0, 0, 0};
  g_single_rating_text = "DUD";
  g_between_low_text.clear();
  g_between_high_text.clear();
  DrawCriteriaDialog();

  Text key;
  while (key != "o" && key != "c") {
    key = WaitKey();
    if (key == "r") {
      EditSingleRating();
    } else if (key == "a") {
      EditBetweenBounds();
    } else if (key == "e") {
      ToggleEqual();
    } else if (key == "l") {
      ToggleLess();
    } else if (key == "g") {
      ToggleGreater();
    } else if (key == "b") {
      SelectBetween();
    }
  }

  if (key == "c") {
    SetColours(14, 1);
    ClearScreen();
    EndProgram(0);
  }
  AcceptCriteria();
}

void ToggleEqual() {
  CriteriaFlags& flags = g_criteria_flags;
  ToggleBox(flags.equal, kEqualMarkRowOffset, flags.less, flags.greater);
}

void ToggleLess() {
  CriteriaFlags& flags = g_criteria_flags;
  ToggleBox(flags.less, kLessMarkRowOffset, flags.equal, flags.greater);
}

void ToggleGreater() {
  CriteriaFlags& flags = g_criteria_flags;
  ToggleBox(flags.greater, kGreaterMarkRowOffset, flags.less, flags.equal);
}

void SelectBetween() {
  if (g_criteria_flags.between == 1) {
    RefusalTone();
    return;
  }
  TurnBetweenOn();
}

StarRating RatingFromFieldText(Text text) {
  const double value = NumericValue(text);
  if (value != 0) return ToSingle(value);
  if (text.find('*') != Text::npos) return ParseRating(std::move(text));
  return 0;
}
