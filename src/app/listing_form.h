// What a command-line listing writes, and in which order.
#pragma once

// --print and --json write the entries; --count how many there are; --summary how their
// ratings are spread.
enum class ListingOutput {
  kEntries,
  kCount,
  kSummary,
};

// --sort: the order of the entries of --print and --json.
enum class SortOrder {
  kCard,   // the listing's own order, card by card
  kBest,   // highest rating first
  kWorst,  // lowest rating first
};
