#include "report/screen_printer.h"

#include "report/entry_layout.h"

std::vector<ListingLine> EntryListing(const MatchEntry& entry) {
  std::vector<ListingLine> listing;
  listing.reserve(3 + entry.body.size());
  listing.push_back(ListingLine{});
  listing.push_back(ListingLine{kCardTitleColours, entry.title, std::nullopt});
  listing.push_back(ListingLine{std::nullopt, Underline(entry.title), kBaseColours});
  for (const std::string_view line : entry.body) {
    if (IsListedLine(line)) listing.push_back(ListingLine{std::nullopt, line, {}});
  }
  return listing;
}
