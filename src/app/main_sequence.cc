#include "app/main_sequence.h"

#include <string>
#include <variant>

#include "app/failure_diagnosis.h"
#include "app/fatal_error_stop.h"
#include "common/program_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "data/card_database.h"
#include "data/card_file_shape.h"
#include "dialog/criteria_dialog.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

namespace {

[[noreturn]] void StopOnFailure(const CardFailure& failure, const std::string& directory) {
  const std::string farewell =
      "starsift: " +
      DiagnoseFailure(failure, ScanCardFileShape(directory, failure.file), directory);
  FatalErrorStop(failure, farewell);
}

}  // namespace

void RunMainSequence(const std::string& directory) {
  SetColours(kBaseColours);
  ClearScreen();
  RunCriteriaDialog();
  const SearchCriteria criteria = g_search_criteria;
  const Text caption = g_report_caption;

  // The results screen stands before any file is opened, so read failures show over it.
  DrawResultsHeader(caption);
  auto opened = OpenCardDatabase(directory);
  if (const auto* failure = std::get_if<CardFailure>(&opened)) StopOnFailure(*failure, directory);
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  for (std::int64_t c = 1; static_cast<double>(c) <= database.card_count; ++c) {
    if (const auto failure = LoadNextCard(database, card)) StopOnFailure(*failure, directory);
    ListCardMatches(caption, criteria, card.title, card.lines, card.line_count);
  }
  WaitKey();
  ClearScreen();
  EndProgram(0);
}
