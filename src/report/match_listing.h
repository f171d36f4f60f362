// The match scan: every rated entry of a card tested against the criteria, and the
// listing of each match as lines with their colours, for whatever shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "rating/search_criteria.h"
#include "report/card_blocks.h"

// A block whose rating met the criteria: its body is lines first..last of the card, and
// the "Rating: " line that met them is rating_line.
struct MatchEntry {
  std::int64_t first_line = 0;
  std::int64_t last_line = 0;
  std::int64_t rating_line = 0;
};

// Where a scan of one card stands. Each body line of a block (card_blocks.h) that is a
// "Rating: " line meeting the criteria gives one match of the whole block. A body
// reaching past the card's last line is examined up to that line.
struct MatchScan {
  BlockWalk walk;
  // The body of the block being examined, and its next line to look at. Only these are
  // kept of the block: a copy of the whole of it cost the scan a third of its time.
  std::int64_t first_body_line = 1;
  std::int64_t last_body_line = 0;
  std::int64_t next_body_line = 1;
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
