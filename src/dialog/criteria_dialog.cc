#include "dialog/criteria_dialog.h"

#include "common/program_state.h"

// Stand-in until the dialog is built: accepts its initial state, Equal to "DUD".
void RunCriteriaDialog() {
  g_criteria_flags = CriteriaFlags{};
  g_single_rating_text = "DUD";
  g_search_criteria.rating = 0;
  g_search_criteria.mode = SearchMode::EqualTo;
  g_report_caption = "Matches in circuit with a rating of DUD";
}
