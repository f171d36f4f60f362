// The screen printer: an entry as the lines of the results screen, each with the colours
// it is shown in, for whatever shows them (the paged listing).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "report/match_scan.h"

// One line of the listing: the colours to set before printing it, the text, and the
// colours to set after it.
struct ListingLine {
  std::optional<Colours> colours_before;
  std::string_view text;
  std::optional<Colours> colours_after;
};

// The listing of an entry (entry_layout.h): the title and its underline in cyan, the body
// lines in yellow. The yellow is set after the underline, so it is in force after the
// entry even when no body line is listed. The lines view the entry's.
std::vector<ListingLine> EntryListing(const MatchEntry& entry);
