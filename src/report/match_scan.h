// The match scan: every rated entry of a card tested against the criteria. It finds the
// entries; the printers (entry_listing.h, text_printer.h, json_printer.h) show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/card_database.h"
#include "rating/search_criteria.h"
#include "report/card_blocks.h"

// A block whose rating met the criteria, once for each "Rating: " line of it that did.
// Lines are numbered within the card (line 1 follows the count line). The views are
// into the card and stay valid as long as its lines do.
struct MatchEntry {
  std::int64_t card_number = 0;
  std::string_view title;
  std::int64_t first_line = 0;  // the block's body: lines first_line to last_line
  std::int64_t last_line = 0;
  CardLines body;                // those lines
  std::int64_t rating_line = 0;  // the "Rating: " line that met the criteria
  std::string_view rating;       // its text after "Rating: ", as written
  StarRating stars = 0;          // the value of that text (ParseRating)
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
  // When note_ratings is set, the first "Rating: " line whose rating does not read as
  // written (ReadsAsWritten), matching or not, for the warnings of the command-line
  // forms; 0 while none was met.
  bool note_ratings = false;
  std::int64_t first_unwritten_rating = 0;
};

// A scan of the card's lines 1 to its line count as read (possibly fractional or huge;
// lines past those held are never looked at).
MatchScan StartMatchScan(const Card& card);

// The next match of the card, or nothing once the scan has passed its last line.
std::optional<MatchEntry> NextMatch(MatchScan& scan, const Card& card,
                                    const SearchCriteria& criteria);

// The listed lines of one match's body (entry_layout.h): how many of its lines are not
// empty, and how long the longest of them is.
struct MatchBodySize {
  std::size_t listed = 0;
  std::size_t longest = 0;
};

// The body sizes of every match of a card in the raw form, in the order NextMatch gives
// the matches, found by walking the card's bytes without making a view: for a reader
// that only lays the matches out (the pager passing over pages). Empty when the card has
// no match.
void MeasureRawMatches(const Card& card, const SearchCriteria& criteria,
                       std::vector<MatchBodySize>& sizes);
