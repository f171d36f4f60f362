// The match scan: every rated entry of a card tested against the criteria, and the
// listing of each match as lines with their colours, for whatever shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "rating/search_criteria.h"

// The lines of one card: line j is lines[j - 1].
using CardLines = std::span<const std::string_view>;

// A block whose rating met the criteria: its body is lines first..last of the card, and
// the "Rating: " line that met them is rating_line.
struct MatchEntry {
  std::int64_t first_line = 0;
  std::int64_t last_line = 0;
  std::int64_t rating_line = 0;
};

// Where a scan of one card stands. A line with a non-zero value v, met outside a block,
// opens a block whose body is the lines after it numbered k = 1, 2, ... while k <= v + 1;
// each body line that is a "Rating: " line meeting the criteria gives one match of the
// whole block. A body reaching past the card's last line is examined up to that line.
struct MatchScan {
  std::int64_t last_line = 0;   // the last line scanned: n as read, within the lines held
  std::int64_t next_line = 1;   // the next line to look at outside a block
  std::int64_t block_line = 0;  // the line that opened the block being examined, or 0
  std::int64_t body_end = 0;
  std::int64_t next_body_line = 0;
};

// A scan of the card's lines 1 to n (n as read, possibly fractional or huge; lines past
// those held are never looked at).
MatchScan StartMatchScan(CardLines lines, float n);

// The next match of the card, or nothing once the scan has passed its last line.
std::optional<MatchEntry> NextMatch(MatchScan& scan, CardLines lines,
                                    const SearchCriteria& criteria);

// One line of the listing: the colours to set before printing it, the text, and the
// colours to set after it.
struct ListingLine {
  std::optional<Colours> colours_before;
  std::string_view text;
  std::optional<Colours> colours_after;
};

// The listing of a match: an empty line, the card's title and its underline of "-" in
// cyan, then the block's non-empty body lines in yellow. The yellow is set after the
// underline, so it is in force after the entry even when no body line is listed.
// The lines view `title` and `lines`.
std::vector<ListingLine> EntryListing(std::string_view title, CardLines lines,
                                      const MatchEntry& entry);
