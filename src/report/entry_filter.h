// The filter of --match, between the scan and the printers: entries in, entries out.
#pragma once

#include <string_view>
#include <vector>

#include "common/text.h"
#include "report/folded_search.h"
#include "report/match_scan.h"

// Keeps the entries whose card title or listed lines (entry_layout.h) contain every one
// of its texts; without texts, every entry.
struct EntryFilter {
  std::vector<Text> texts;         // code page 437, as given
  std::vector<FoldedText> folded;  // the same with the ASCII capitals made small
  // Whether each folded text holds no CR or LF, so that it cannot be found across the
  // CR LF between two lines.
  std::vector<bool> within_a_line;
};

// A filter for these texts.
EntryFilter MakeEntryFilter(std::vector<Text> texts);

// Whether each text of the filter occurs in the entry's title or in one of its listed
// lines, the ASCII letters in either case and every other byte exactly.
bool EntryPasses(const EntryFilter& filter, const MatchEntry& entry);

// Whether an entry of the card could pass the filter: each text occurs in its title or in
// its lines. A card in the raw form is looked at as its bytes, in one run; any other card
// could always pass. False only when no entry of the card can pass.
bool CardMayPass(const EntryFilter& filter, const Card& card);

// Whether `text` contains `folded` (a text with no ASCII capitals) with the ASCII letters
// of `text` taken in either case: the filter's look (folded_search.h) for one text.
bool ContainsFolded(std::string_view text, std::string_view folded);

// What the caption of a filtered listing ends with: ` containing "Kestrel"`, each text
// joined by ` and `; empty without texts.
Text FilterCaption(const EntryFilter& filter);
