#include "app/main_sequence.h"

#include <cstdint>

#include "common/program_state.h"
#include "console/console.h"
#include "data/card_database.h"
#include "dialog/criteria_dialog.h"
#include "report/match_listing.h"
#include "report/results_header.h"

void RunMainSequence() {
  SetColours(14, 1);
  ClearScreen();
  const auto choice = RunCriteriaDialog();
  if (!choice) {
    SetColours(kBaseColours);
    ClearScreen();
    EndProgram(0);
  }
  g_search_criteria = choice->criteria;
  g_report_caption = choice->caption;
  // The results screen stands before any file is opened, so read failures show over it.
  DrawResultsHeader();
  const float card_count = OpenCardDatabase();
  for (std::int64_t c = 1; static_cast<double>(c) <= card_count; ++c) {
    const float line_count = LoadCardLines(c);
    ScanCard(c, line_count);
    ReleaseCardLines();
  }
  WaitKey();
  ClearScreen();
  EndProgram(0);
}
