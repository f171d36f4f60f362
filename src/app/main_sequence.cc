#include "app/main_sequence.h"

#include <utility>
#include <variant>

#include "app/fatal_error_stop.h"
#include "common/program_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "data/card_database.h"
#include "dialog/criteria_dialog.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

void RunMainSequence() {
  SetColours(kBaseColours);
  ClearScreen();
  RunCriteriaDialog();
  const SearchCriteria criteria = g_search_criteria;
  const Text caption = g_report_caption;

  // The results screen stands before any file is opened, so read failures show over it.
  DrawResultsHeader(caption);
  auto opened = OpenCardDatabase(".");
  if (const auto* failure = std::get_if<CardFailure>(&opened)) FatalErrorStop(*failure);
  CollectionListing listing =
      StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria);
  if (const auto failure = ShowPagedListing(caption, listing)) FatalErrorStop(*failure);
  SetColours(kBaseColours);
  ClearScreen();
  EndProgram(0);
}
