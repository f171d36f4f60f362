/*
 * Defines the shared records with their start values and can restore them, so that one test's
 * settings do not reach the next.
 */
#include "common/program_state.h"

SearchCriteria g_search_criteria;
Text g_report_caption;

CriteriaFlags g_criteria_flags;
Text g_single_rating_text = "DUD";
Text g_between_low_text;
Text g_between_high_text;
DialogOrigin g_dialog_origin;
int g_dialog_background = 0;


void ResetProgramState() {
  g_search_criteria = SearchCriteria{};
  g_report_caption.clear();
  g_criteria_flags = CriteriaFlags{};
  // Repeats the initializer above; the two must stay equal.
  g_single_rating_text = "DUD";
  g_between_low_text.clear();
  g_between_high_text.clear();
  g_dialog_origin = DialogOrigin{};
  g_dialog_background = 0;
}
