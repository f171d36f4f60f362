// The screen printer: an entry as the lines of the results screen, each with the colours
// it is shown in, for whatever shows them (the paged listing).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "report/entry_layout.h"
#include "report/match_scan.h"

// One line of the listing: the colours to set before printing it, the text, and the
// colours to set after it.
struct ListingLine {
  std::optional<Colours> colours_before;
  std::string_view text;
  std::optional<Colours> colours_after;
};

// The listing of an entry (entry_layout.h): the title and its underline in cyan, the body
// lines in yellow. The yellow is set after the underline, so it is in force after the
// entry even when no body line is listed. The lines view the entry's.
std::vector<ListingLine> EntryListing(const MatchEntry& entry);

// How many lines EntryListing gives for the entry, and how long the longest of them is.
struct EntryLinesSize {
  std::size_t count = 0;
  std::size_t longest = 0;
};
EntryLinesSize MeasureEntryLines(const MatchEntry& entry);

// The lines EntryListing gives before the body's: the blank line, the title, its underline.
constexpr std::size_t kEntryHeadLines = 3;

// Hands the lines EntryListing gives, from the one numbered `first` (from 0) on, to
// `on_line` one at a time for as long as it returns true; returns how many it handed.
// Nothing is stored: the listing passes over pages this way without a copy of them.
template <typename OnLine>
std::size_t HandEntryLines(const MatchEntry& entry, std::size_t first, OnLine&& on_line) {
  std::size_t handed = 0;
  for (std::size_t k = first; k < kEntryHeadLines; ++k) {
    ++handed;
    const bool more =
        k == 0   ? on_line(ListingLine{})
        : k == 1 ? on_line(ListingLine{kCardTitleColours, entry.title, std::nullopt})
                 : on_line(ListingLine{std::nullopt, Underline(entry.title), kBaseColours});
    if (!more) return handed;
  }
  std::size_t number = kEntryHeadLines;
  for (const std::string_view line : entry.body) {
    if (!IsListedLine(line) || number++ < first) continue;
    ++handed;
    if (!on_line(ListingLine{std::nullopt, line, std::nullopt})) return handed;
  }
  return handed;
}
