// The listing of a whole collection as one stream of lines, read card by card as it is
// consumed, with positions to come back to (for showing a page again).
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "data/card_database.h"
#include "report/entry_filter.h"
#include "report/match_scan.h"
#include "report/screen_printer.h"

// Where the listing stands: the reader before the card being listed, how many of that
// card's matches have begun, and how many lines of the latest one are given out.
struct ListingSpot {
  CardDatabaseSpot before_card;
  bool in_card = false;
  std::int64_t entries_begun = 0;
  std::size_t lines_given = 0;
};

struct CollectionListing {
  CardDatabase database;
  SearchCriteria criteria;
  EntryFilter filter;  // the matches listed are those that pass it
  Card card;           // the card being listed, when in_card
  CardDatabaseSpot before_card;
  bool in_card = false;
  MatchScan scan;
  std::int64_t entries_begun = 0;
  EntryLinesSize entry_lines;   // how many lines the latest match's listing has, and the
                                // longest's length
  std::size_t lines_given = 0;  // how many of them were given out
  // A card in the raw form, listed without a filter, has its matches measured when it is
  // loaded, and a match is made from the card only when its lines are looked at: passing
  // over pages makes none. One that a filter leaves nothing of is measured as having none.
  bool measured = false;
  std::vector<MatchBodySize> sizes;  // of the card's matches, when measured
  std::int64_t entries_made = 0;     // how many of the card's matches the scan made
  MatchEntry entry;                  // the last of them
};

// The listing has no line after those given.
struct ListingEnd {};

// A listing of the collection that the database reads, for the criteria.
CollectionListing StartCollectionListing(CardDatabase database, const SearchCriteria& criteria);

// The next line of the listing, loading the next card when one is needed. Its text
// views the loaded card, so it stays valid until the next call.
std::variant<ListingLine, ListingEnd, CardFailure> NextListingLine(CollectionListing& listing);

// The match whose listing lines are given out next (ListingMatch), and how many of them
// were already.
struct ListingEntry {
  const Card& card;  // the card it is one of
  std::size_t lines_given;
  EntryLinesSize lines;  // MeasureEntryLines
};

// The match whose lines come next, after going on to the next match or card when every
// line of the latest one was given out. Its lines are handed out with HandEntryLines
// (screen_printer.h) from lines_given on, and TakeListingLines says how many were used.
std::variant<ListingEntry, ListingEnd, CardFailure> NextListingEntry(CollectionListing& listing);

// That match itself, made from the card if it was only measured so far. Its views stay
// valid until the next call of NextListingEntry or NextListingLine; memory that runs out
// making them throws std::bad_alloc.
const MatchEntry& ListingMatch(CollectionListing& listing);

// Counts `count` more lines of the latest match as given out.
void TakeListingLines(CollectionListing& listing, std::size_t count);

// Where the listing stands now.
ListingSpot TellListing(const CollectionListing& listing);

// Back to a position told before: the card is read again and its matches found again.
std::optional<CardFailure> SeekListing(CollectionListing& listing, const ListingSpot& spot);
