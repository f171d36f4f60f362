#include "app/sorted_listing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kPieceSize = 32 * 1024;

using Role = RatingGroup::Role;

RatingGroup* FindGroup(SortedListing& listing, float stars, bool create) {
  if (std::isnan(stars)) return &listing.not_a_number;
  float key = listing.order == SortOrder::kWorst ? -stars : stars;
  if (key == 0) key = 0;  // -0 is DUD too
  if (!create) {
    // Most entries of a later pass are of ratings outside its band.
    if (key < listing.band_low || key > listing.band_high) return nullptr;
    const auto found = listing.groups.find(key);
    return found == listing.groups.end() ? nullptr : &found->second;
  }
  const auto [at, added] = listing.groups.try_emplace(key);
  // A rating first met in the first pass is held unless ratings before it were given up.
  if (added && listing.given_up && key <= *listing.given_up) at->second.role = Role::kLater;
  return &at->second;
}

void Release(SortedListing& listing, RatingGroup& group) {
  listing.held_bytes -= group.held.pieces.size() * kPieceSize;
  group.held = HeldEntries{};
}

void Hold(SortedListing& listing, RatingGroup& group, const MatchEntry& entry,
          const EntryPlace& place) {
  listing.printed.clear();
  listing.print(listing.printed, entry, place);
  HeldEntries& held = group.held;
  for (std::size_t from = 0; from < listing.printed.size();) {
    const std::size_t in_last = held.size % kPieceSize;
    if (in_last == 0 && held.size == held.pieces.size() * kPieceSize) {
      held.pieces.push_back(std::make_unique_for_overwrite<char[]>(kPieceSize));
      listing.held_bytes += kPieceSize;
    }
    const std::size_t part = std::min(listing.printed.size() - from, kPieceSize - in_last);
    std::memcpy(held.pieces.back().get() + in_last, listing.printed.data() + from, part);
    held.size += part;
    from += part;
  }
}

// The first pass holds the groups that come first: the last one held is given up while
// the budget is passed (a rating that is no number before any other, being last).
void KeepToBudget(SortedListing& listing) {
  while (listing.held_bytes > listing.budget) {
    if (listing.not_a_number.role == Role::kHeld) {
      Release(listing, listing.not_a_number);
      listing.not_a_number.role = Role::kLater;
      continue;
    }
    auto last =
        listing.given_up ? listing.groups.upper_bound(*listing.given_up) : listing.groups.begin();
    if (last == listing.groups.end()) return;
    Release(listing, last->second);
    last->second.role = Role::kLater;
    listing.given_up = last->first;
  }
}

bool WriteHeld(SortedListing& listing, RatingGroup& group, OutputStream& stream) {
  const HeldEntries& held = group.held;
  for (std::size_t k = 0; k < held.pieces.size(); ++k) {
    const std::size_t part = std::min(kPieceSize, held.size - k * kPieceSize);
    stream.pending.append(held.pieces[k].get(), part);
    if (!WriteIfFull(stream)) break;
  }
  Release(listing, group);
  group.role = Role::kDone;
  return stream.error == 0;
}

// The groups in the order of the listing.
std::vector<RatingGroup*> InListingOrder(SortedListing& listing) {
  std::vector<RatingGroup*> order;
  for (auto it = listing.groups.rbegin(); it != listing.groups.rend(); ++it) {
    order.push_back(&it->second);
  }
  order.push_back(&listing.not_a_number);
  return order;
}

// Writes the groups held, in the order of the listing.
bool WriteAllHeld(SortedListing& listing, OutputStream& stream) {
  for (RatingGroup* group : InListingOrder(listing)) {
    if (group->role == Role::kHeld && !WriteHeld(listing, *group, stream)) return false;
  }
  return true;
}

}  // namespace

bool PlanPass(SortedListing& listing) {
  std::uint64_t planned = 0;
  bool writing = false;
  listing.band_low = 1;
  listing.band_high = 0;
  listing.band_has_not_a_number = false;
  // The groups in the order of the listing, the one that is no number last.
  const auto take = [&](RatingGroup& group, float key, bool number) {
    if (group.role != Role::kLater || group.entries == 0) return true;
    if (writing) {
      const std::uint64_t needs = group.size_bound + kPieceSize;
      if (planned + needs > listing.budget) return false;
      planned += needs;
    }
    group.role = writing ? Role::kHeld : Role::kWritten;
    if (!number) {
      listing.band_has_not_a_number = true;
    } else {
      if (!writing) listing.band_high = key;
      listing.band_low = key;
    }
    writing = true;
    return true;
  };
  for (auto it = listing.groups.rbegin(); it != listing.groups.rend(); ++it) {
    if (!take(it->second, it->first, true)) return true;
  }
  take(listing.not_a_number, 0, false);
  return writing;
}

// The criteria of a later pass: the ratings of its band, from the lowest to the highest,
// with a margin of half a quarter (every rating ParseRating gives is a whole quarter), so
// that the scan passes over the other entries before making them. An entry of the band
// met the search's own criteria in the first pass, and one that did not has no group. A
// band of ratings that are no number or not finite is searched with the search's criteria.
SearchCriteria PassCriteria(const SortedListing& listing, const SearchCriteria& criteria) {
  const bool worst = listing.order == SortOrder::kWorst;
  const float low = worst ? -listing.band_high : listing.band_low;
  const float high = worst ? -listing.band_low : listing.band_high;
  if (listing.band_has_not_a_number || !(low <= high) || !std::isfinite(low) ||
      !std::isfinite(high)) {
    return criteria;
  }
  SearchCriteria band;
  band.mode = SearchMode::Between;
  band.low = low - 0.125f;
  band.high = high + 0.125f;
  return band;
}

SortedListing StartSortedListing(SortOrder order, EntryPrinter print, EntrySizeBound bound) {
  SortedListing listing;
  listing.order = order;
  listing.print = print;
  listing.bound = bound;
  return listing;
}

void TakeSortedEntry(SortedListing& listing, const MatchEntry& entry, const EntryPlace& place,
                     std::string& out) {
  if (!listing.first_pass && std::isnan(entry.stars) && !listing.band_has_not_a_number) return;
  RatingGroup* group = FindGroup(listing, entry.stars, listing.first_pass);
  if (group == nullptr) return;  // outside the band of this pass
  if (listing.first_pass) {
    ++group->entries;
    group->size_bound += listing.bound(entry, place);
    if (group->role == Role::kHeld) {
      Hold(listing, *group, entry, place);
      KeepToBudget(listing);
    }
    return;
  }
  if (group->role == Role::kWritten) {
    listing.print(out, entry, place);
  } else if (group->role == Role::kHeld) {
    Hold(listing, *group, entry, place);
  }
}

bool EndFirstPass(SortedListing& listing, OutputStream& stream) {
  listing.first_pass = false;
  return WriteAllHeld(listing, stream);
}

bool EndPass(SortedListing& listing, OutputStream& stream) {
  for (RatingGroup* group : InListingOrder(listing)) {
    if (group->role == Role::kWritten) group->role = Role::kDone;
  }
  return WriteAllHeld(listing, stream);
}
