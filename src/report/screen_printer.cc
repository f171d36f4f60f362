/*
 * Collects the lines an entry is listed as, or only counts and measures them, with the same test
 * for body lines.
 */
#include "report/screen_printer.h"

#include <algorithm>

std::vector<ListingLine> EntryListing(const MatchEntry& entry) {
  std::vector<ListingLine> listing;
  // Three head lines and at most one for each body line, so the vector never grows while it fills.
  listing.reserve(3 + entry.body.size());
  HandEntryLines(entry, 0, [&listing](const ListingLine& line) {
    listing.push_back(line);
    return true;
  });
  return listing;
}

EntryLinesSize MeasureEntryLines(const MatchEntry& entry) {
  // The underline is as long as the title.
  EntryLinesSize size{kEntryHeadLines, entry.title.size()};
  for (const std::string_view line : entry.body) {
    const bool listed = IsListedLine(line);
    size.count += listed ? 1 : 0;
    size.longest = std::max(size.longest, listed ? line.size() : 0);
  }
  return size;
}
