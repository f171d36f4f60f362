#include "report/paged_listing.h"

#include "console/console.h"
#include "report/results_header.h"

namespace {

// The first row that the listing must not end on; reaching it starts a new page.
constexpr int kPageEndRow = 23;

}  // namespace

void PrintListingLine(std::string_view caption, const ListingLine& line) {
  if (line.colours_before) SetColours(*line.colours_before);
  PrintLine(line.text);
  if (CursorRow() >= kPageEndRow) {
    WaitKey();
    ClearScreen();
    DrawResultsHeader(caption);
  }
  if (line.colours_after) SetColours(*line.colours_after);
}

void ListCardMatches(std::string_view caption, const SearchCriteria& criteria,
                     std::string_view title, CardLines lines, float n) {
  MatchScan scan = StartMatchScan(lines, n);
  while (const auto entry = NextMatch(scan, lines, criteria)) {
    for (const ListingLine& line : EntryListing(title, lines, *entry)) {
      PrintListingLine(caption, line);
    }
  }
}
