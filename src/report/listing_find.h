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
#include "report/match_scan.h"

// The longest text that can be looked for: it and "/" fill row 24 with the cursor.
constexpr std::size_t kLongestFindText = 78;

// A text ready to be looked for. Its core is the text without the blanks it ends in:
// wherever the text occurs in a row, its core occurs in the characters the row shows.
struct FindText {
  Text folded;                           // the text, ASCII capitals made small
  std::size_t core_length = 0;           // the length of its core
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

// False only when no row of the entry's listing lines (screen_printer.h) from the one
// numbered `first` on can hold the text: the quick test before each row is looked at.
bool EntryMayHoldText(const MatchEntry& entry, std::size_t first, const FindText& find);

// The columns (from 1) at which an occurrence of the text begins in a row of 80 cells.
std::vector<int> TextColumns(std::string_view row, const FindText& find);
