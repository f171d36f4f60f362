/*
 * Walks a card block by block, yields a match for each rating line that meets the criteria, and
 * lays a match out as coloured lines. NextMatch resumes from the scan it is given, so a scan must
 * stay with the card lines it was started on. A match holds only line numbers, which EntryListing
 * looks up in those same lines.
 */
#include "report/match_listing.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace {

std::string_view Line(CardLines lines, std::int64_t j) {
  return lines[static_cast<std::size_t>(j - 1)];
}

// Underlines are prefixes of this: a title is never longer than the longest text.
const std::string& Dashes() {
  // Static because listings keep views into it after EntryListing has returned.
  static const std::string dashes(kMaxTextLength, '-');
  return dashes;
}

}  // namespace

MatchScan StartMatchScan(CardLines lines, float n) {
  // The body 1 to 0 is empty, so the first NextMatch goes straight to fetching a block.
  return MatchScan{StartBlockWalk(lines, n), 1, 0, 1};
}

std::optional<MatchEntry> NextMatch(MatchScan& scan, CardLines lines,
                                    const SearchCriteria& criteria) {
  for (;;) {
    while (scan.next_body_line <= scan.last_body_line) {
      // Moved on before the return, so the next call starts after the match: a block with two
      // matching rating lines gives two entries.
      const std::int64_t j = scan.next_body_line++;
      const std::string_view line = Line(lines, j);
      if (IsRatingLine(line) && RatingMatches(criteria, line.substr(kRatingPrefix.size()))) {
        return MatchEntry{scan.first_body_line, scan.last_body_line, j};
      }
    }
    const std::optional<CardBlock> block = NextBlock(scan.walk, lines);
    if (!block) return std::nullopt;
    scan.first_body_line = block->first_line;
    scan.last_body_line = block->last_line;
    scan.next_body_line = block->first_line;
  }
}

std::vector<ListingLine> EntryListing(std::string_view title, CardLines lines,
                                      const MatchEntry& entry) {
  std::vector<ListingLine> listing;
  listing.reserve(static_cast<std::size_t>(
      3 + std::max<std::int64_t>(0, entry.last_line - entry.first_line + 1)));
  listing.push_back(ListingLine{});
  listing.push_back(ListingLine{kCardTitleColours, title, std::nullopt});
  const std::string_view underline =
      std::string_view(Dashes()).substr(0, std::min(title.size(), kMaxTextLength));
  listing.push_back(ListingLine{std::nullopt, underline, kBaseColours});
  for (std::int64_t j = entry.first_line; j <= entry.last_line; ++j) {
    if (!Line(lines, j).empty()) listing.push_back(ListingLine{std::nullopt, Line(lines, j), {}});
  }
  return listing;
}
