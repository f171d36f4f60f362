// What the command-line listing forms do with the entries the scan finds: print them,
// count them, tally their ratings, or hold them for a sorted listing. The scan and the
// printers stay as they are; the sink stands between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/listing_form.h"
#include "app/output_stream.h"
#include "app/read_warnings.h"
#include "data/card_database.h"
#include "data/card_failure.h"
#include "rating/search_criteria.h"
#include "report/entry_filter.h"
#include "report/entry_place.h"
#include "report/entry_spot.h"
#include "report/match_scan.h"
#include "report/rating_summary.h"

// A printer of one entry (the text or the JSON form), appended to the output.
using EntryPrinter = void (*)(std::string& out, const MatchEntry& entry, const EntryPlace& place);

// At least the number of bytes the printer appends for the entry.
using EntrySizeBound = std::size_t (*)(const MatchEntry& entry, const EntryPlace& place);

// The text form as an EntryPrinter (AppendEntryText, which has no use for the place), and
// its bound (EntryTextSizeBound).
void PrintEntryText(std::string& out, const MatchEntry& entry, const EntryPlace& place);
std::size_t EntryTextBound(const MatchEntry& entry, const EntryPlace& place);

struct SortedListing;  // sorted_listing.h

struct ListingSink {
  const EntryFilter* filter = nullptr;  // the entries that pass it; all when none
  ListingOutput output = ListingOutput::kEntries;
  EntryPrinter print = nullptr;      // kEntries
  SortedListing* sorted = nullptr;   // kEntries in an order of ratings, or none
  bool json = false;                 // kSummary: as JSON
  int chart_width = 80;              // kSummary: the columns the chart fills
  RatingTally tally;                 // kSummary
  ReadWarnings* warnings = nullptr;  // what the reading meets, or none
  CardDatabaseSpot start;            // where the reading began, to read the collection again
};

// Takes one entry of the scan, standing at `place` (and at `spot`, for a sorted listing;
// none when its card was not plain): false when the filter drops it; otherwise prints it
// into `out`, tallies it or hands it to the sorted listing, and true.
bool TakeEntry(ListingSink& sink, const MatchEntry& entry, const EntryPlace& place,
               const EntrySpot* spot, std::string& out);
