// --sort=best and --sort=worst: the entries of --print and --json in the order of their
// ratings, ties in card order, in a bounded amount of memory however many entries there
// are.
//
// Nothing is kept per entry. The entries of one rating come in card order, so they can
// be written as the collection is read; what must wait is every rating after the one
// being written. The collection is read in passes, each one holding the printed form of
// as many ratings as fit kSortedListingBudget:
//   - the first pass (the listing's own reading) counts the entries of every rating and
//     the bytes their printed form may take, and holds the printed entries of the
//     ratings that come first, giving up the last of them whenever the budget is passed;
//     once it ends, those it still holds are written;
//   - each further pass reads the collection again from its start (each file checked to
//     be the one first read) and writes the entries of the next rating as it meets them,
//     holding those of the ratings after it that fit the budget, to write at its end; its
//     scan looks for those ratings alone.
// The generated collection at the format's limit (forty ratings, 25 MB of text) takes
// nine passes; every pass costs about what a search that matches nothing does.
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

// The printed entries held at once, at most: with the rest of the program, whose peak
// memory over a collection at the format's limit is about 4.8 MB, the listing stays
// under 8 MB.
constexpr std::size_t kSortedListingBudget = std::size_t{2816} << 10;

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
};

struct SortedListing {
  SortOrder order = SortOrder::kBest;
  EntryPrinter print = nullptr;
  EntrySizeBound bound = nullptr;
  std::size_t budget = kSortedListingBudget;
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

// Takes an entry of the pass under way: in the first pass counts it, and holds it when
// its rating is held; in a later one writes it into `out` or holds it, by its rating.
void TakeSortedEntry(SortedListing& listing, const MatchEntry& entry, const EntryPlace& place,
                     std::string& out);

// The passes after the first, which the reader of the listing drives: once the first pass
// has read the whole collection, EndFirstPass writes what it holds; then, while PlanPass
// plans another, the collection is read again from its start with PassCriteria and the
// listing's filter, and EndPass writes what that pass held. EndFirstPass and EndPass are
// false once a write has failed.
bool EndFirstPass(SortedListing& listing, OutputStream& stream);

// Plans the next pass: the first group left is written as it is met, and those after it
// that fit the budget (by their bounds) are held. False when no group is left.
bool PlanPass(SortedListing& listing);

// The criteria of the pass planned: the ratings of its band, with a margin of half a
// quarter, so that the scan passes over the other entries before making them.
SearchCriteria PassCriteria(const SortedListing& listing, const SearchCriteria& criteria);

bool EndPass(SortedListing& listing, OutputStream& stream);
