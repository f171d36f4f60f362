// Finding a text in the rows of the results listing: ASCII letters match in either case,
// every other character exactly, and an occurrence lies within one row of 80 cells. The
// cells of a row after its line's text are blanks, and a text can match them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "data/card_database.h"
#include "report/folded_search.h"
#include "report/match_scan.h"

// The longest text that can be looked for: it and "/" fill row 24 with the cursor.
constexpr std::size_t kLongestFindText = 78;

// A text ready to be looked for. Its core is the text without the blanks it ends in:
// wherever the text occurs in a row, its core occurs in the characters the row shows.
struct FindText {
  Text folded;                           // the text, ASCII capitals made small
  FoldedText core;                       // its core
  bool core_of_dashes = false;           // whether the core is "-" alone, as underlines are
  std::array<std::uint8_t, 256> skip{};  // how far a look can move on after a folded byte
};

// The text ready to be looked for; it must be 1 to kLongestFindText characters long.
FindText MakeFindText(std::string_view text);

// Whether a row holds the text: the row shows `shown` (at most 80 characters) from
// column 1, and blanks after it.
bool RowHasText(std::string_view shown, const FindText& find);

// False only when no row of a listed line can hold the text: the quick test to make
// before RowHasText for each of the line's rows.
bool RowsMayHoldText(std::string_view line, const FindText& find);

// What a find has learnt of the card whose entries it looks at: whether any of its
// lines, its title or the title's underline may hold the text. The same for every entry
// of the card, so learnt once.
struct CardLook {
  std::int64_t card_number = 0;  // 0 before the first card
  bool may_hold = false;
};

// A find under way: the text, and what it has learnt of the card it is at.
struct Finding {
  FindText text;
  CardLook card;
};

// False only when no row of the entry's listing lines (screen_printer.h) from the one
// numbered `first` on can hold the text: the quick test before each row is looked at.
// The entry is one of the card's.
bool EntryMayHoldText(const Card& card, const MatchEntry& entry, std::size_t first,
                      Finding& finding);

// Learns what the finding knows of the card (CardLook) from its title and its lines.
void LearnCardLook(const Card& card, Finding& finding);

// False only when no line of the card, its title or the title's underline can hold the
// text, learnt once for each card: a test cheaper than EntryMayHoldText, for each entry,
// that needs none of them made.
inline bool CardMayHoldText(const Card& card, Finding& finding) {
  if (finding.card.card_number != card.number) LearnCardLook(card, finding);
  return finding.card.may_hold;
}

// The columns (from 1) at which an occurrence of the text begins in a row of 80 cells.
std::vector<int> TextColumns(std::string_view row, const FindText& find);
