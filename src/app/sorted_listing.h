// --sort=best and --sort=worst: the entries of --print and --json in the order of their
// ratings, ties in card order, in a bounded amount of memory however many entries there
// are.
//
// The entries of one rating come in card order, so they can be written as the
// collection is read; what must wait is every rating after the one being written. The
// listing is written in passes, each one holding the printed form of as many ratings as
// fit kSortedListingBudget:
//   - the first pass (the listing's own reading) counts the entries of every rating and
//     the bytes their printed form may take, keeps where each entry stands (its spot,
//     entry_spot.h, a few bytes), and holds the printed entries of the ratings that come
//     first, giving up the last of them whenever the budget is passed; once it ends,
//     those it still holds are written;
//   - each further pass writes the entries of the next rating and holds those of the
//     ratings after it that fit the budget, to write at its end. It reads only the bytes
//     of those entries again, by their spots, the card-text files in order (each checked
//     to be the one first read) and the titles with them.
// When a card that is not plain (card_database.h) has an entry, or the spots outgrow
// kSortedSpotBudget, no spot is kept: each further pass then reads the whole collection
// again, and its scan looks for the ratings of the pass alone.
// The generated collection at the format's limit (forty ratings, 135,000 entries, 21 MB
// of card text) takes ten passes. A pass by spots costs about two thirds of a search that
// matches nothing, most of it the system's opening of the files and copying of their
// bytes; a pass that reads the collection again costs about a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/listing_form.h"
#include "app/listing_sink.h"
#include "app/output_stream.h"
#include "data/card_database.h"
#include "data/card_failure.h"
#include "rating/search_criteria.h"
#include "report/entry_spot.h"

// The printed entries held at once, at most: with the rest of the program, whose peak
// memory over a collection at the format's limit is about 4.8 MB, the listing stays
// under 8 MB.
constexpr std::size_t kSortedListingBudget = std::size_t{2816} << 10;

// The spots kept at most, within that budget.
constexpr std::size_t kSortedSpotBudget = std::size_t{1536} << 10;

// Printed entries held to be written later, in pieces of a fixed size.
struct HeldEntries {
  std::vector<std::unique_ptr<char[]>> pieces;
  std::size_t size = 0;  // bytes held
};

// The entries of one rating.
struct RatingGroup {
  enum class Role {
    kLater,    // written in a later pass
    kWritten,  // written as they are met, in this pass
    kHeld,     // held, and written at the end of this pass
    kDone,     // written
  };
  std::int64_t entries = 0;
  std::uint64_t size_bound = 0;  // of their printed form (at least)
  Role role = Role::kHeld;
  HeldEntries held;
  SpotStream spots;  // of every entry, in card order, while they are kept
};

struct SortedListing {
  SortOrder order = SortOrder::kBest;
  EntryPrinter print = nullptr;
  EntrySizeBound bound = nullptr;
  std::size_t budget = kSortedListingBudget;  // for the held entries and the spots
  std::size_t spot_budget = kSortedSpotBudget;
  bool by_spots = true;        // whether the spots of every entry are kept
  std::size_t spot_bytes = 0;  // of the spots kept
  // The groups by key: the rating for kBest and its negation for kWorst, so that the
  // listing goes from the highest key down in either order, DUD as 0. A rating that is
  // not a number (none that ParseRating gives) comes last.
  std::map<float, RatingGroup> groups;
  RatingGroup not_a_number;
  bool first_pass = true;
  std::optional<float> given_up;  // first pass: the highest key no longer held
  // A later pass: the groups it writes or holds, which have keys from band_low to
  // band_high (none when band_low > band_high), and whether the rating that is no number
  // is among them.
  float band_low = 1;
  float band_high = 0;
  bool band_has_not_a_number = false;
  std::size_t held_bytes = 0;  // of the pieces allocated
  std::string printed;         // one entry, printed before it is held
  std::int64_t passes = 1;     // readings of the collection so far
};

SortedListing StartSortedListing(SortOrder order, EntryPrinter print, EntrySizeBound bound);

// Whether the listing keeps the spots of the entries it takes now: in its first pass,
// while it keeps them at all.
inline bool KeepsSpots(const SortedListing& listing) {
  return listing.first_pass && listing.by_spots;
}

// Takes an entry of the pass under way: in the first pass counts it, keeps its spot (none
// when its card was not plain), and holds it when its rating is held; in a later one
// writes it into `out` or holds it, by its rating.
void TakeSortedEntry(SortedListing& listing, const MatchEntry& entry, const EntryPlace& place,
                     const EntrySpot* spot, std::string& out);

// The passes after the first, which the reader of the listing drives: once the first pass
// has read the whole collection, EndFirstPass writes what it holds; then, while PlanPass
// plans another, either ReadPassBySpots reads the entries of the pass again or (without
// spots) the collection is read again from its start with PassCriteria and the listing's
// filter, and EndPass writes what that pass held. EndFirstPass and EndPass are false once
// a write has failed.
bool EndFirstPass(SortedListing& listing, OutputStream& stream);

// Plans the next pass: the first group left is written as it is met, and those after it
// that fit the budget (by their bounds) are held. False when no group is left.
bool PlanPass(SortedListing& listing);

// The criteria of the pass planned: the ratings of its band, with a margin of half a
// quarter, so that the scan passes over the other entries before making them.
SearchCriteria PassCriteria(const SortedListing& listing, const SearchCriteria& criteria);

bool EndPass(SortedListing& listing, OutputStream& stream);

// Reads the entries of the pass planned again by their spots, from the collection whose
// reading began at `start`, and writes or holds each one: the written ones go into the
// stream. Stops at a read failure, which it returns, or once a write has failed.
std::optional<CardFailure> ReadPassBySpots(SortedListing& listing, CardDatabase& database,
                                           const CardDatabaseSpot& start, OutputStream& stream);
