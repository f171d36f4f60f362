#include "report/screen_printer.h"

#include <algorithm>

std::vector<ListingLine> EntryListing(const MatchEntry& entry) {
  std::vector<ListingLine> listing;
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
    if (!IsListedLine(line)) continue;
    ++size.count;
    size.longest = std::max(size.longest, line.size());
  }
  return size;
}
