// The cards of a run of plain cards that a listing can pass over without loading them:
// those the match scan would find no entry in and note nothing of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/card_database.h"
#include "rating/search_criteria.h"
#include "report/folded_search.h"

// The cards at the start of a run of plain cards (PlainCardsAhead) that a listing can
// pass over without loading them: cards of which NextMatch would give no entry and, with
// `note`, note nothing (no "Rating: " line outside every block, no block cut short by
// the card's end, no rating that does not read as written). A card is counted only once
// where it ends is known, at `end`: where the next card's count line begins, or the end
// of the run; `lines` is how many lines the cards counted hold, their count lines
// included.
struct QuietCards {
  std::int64_t cards = 0;
  std::size_t end = 0;
  std::int64_t lines = 0;
};
QuietCards CountQuietCards(const PlainCardRun& run, const SearchCriteria& criteria, bool note);

// The run cut short of the first card that may hold `text` in its lines or its title: its
// end put at the start of the line the text is first found in, and its most cards at
// those before the first of `titles` that holds it (run.titles, or none when the titles
// ahead are known to lack it). No card left in the run holds the text, in a line, across
// two, or in its title.
PlainCardRun RunWithoutText(const PlainCardRun& run, std::string_view titles,
                            const FoldedText& text);
