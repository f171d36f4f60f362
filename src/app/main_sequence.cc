#include "app/main_sequence.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "app/failure_diagnosis.h"
#include "app/fatal_error_stop.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/screen.h"
#include "data/card_database.h"
#include "dialog/criteria_dialog.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

namespace {

// Leaves the program as the user asked: the screen cleared in the base colours.
[[noreturn]] void EndAtTheUsersRequest() {
  SetColours(kBaseColours);
  ClearScreen();
  EndProgram(0);
}

// The fatal error stop, with the diagnosis for standard error once the terminal is back.
[[noreturn]] void StopOnFailure(const CardFailure& failure, const std::string& directory) {
  const std::string farewell =
      "starsift: " +
      DiagnoseFailure(failure, ScanCardFileShape(directory, failure.file), directory);
  FatalErrorStop(failure, farewell);
}

}  // namespace

void RunMainSequence(const std::string& directory, const EntryFilter& filter) {
  SetColours(kBaseColours);
  ClearScreen();
  const auto choice = RunCriteriaDialog();
  if (!choice) EndAtTheUsersRequest();
  // Row 1 shows the first 80 characters of the caption, however long the texts looked for.
  Text caption = choice->caption + FilterCaption(filter);
  caption.resize(std::min(caption.size(), static_cast<std::size_t>(kScreenColumns)));

  // The results screen stands before any file is opened, so read failures show over it.
  DrawResultsHeader(caption);
  // Long reads keep the screen current and answer Ctrl-C at once.
  auto opened = OpenCardDatabase(directory, ServiceConsole);
  if (const auto* failure = std::get_if<CardFailure>(&opened)) StopOnFailure(*failure, directory);
  CollectionListing listing =
      StartCollectionListing(std::move(std::get<CardDatabase>(opened)), choice->criteria);
  listing.filter = filter;
  if (const auto failure = ShowPagedListing(caption, listing)) {
    StopOnFailure(*failure, directory);
  }
  EndAtTheUsersRequest();
}
