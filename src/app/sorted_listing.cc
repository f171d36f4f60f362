#include "app/sorted_listing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

namespace {

// The same size as the pieces of the spots, so that the room one gives back fits the other.
constexpr std::size_t kPieceSize = kSpotPieceSize;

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

void ReleaseSpots(SortedListing& listing, RatingGroup& group) {
  listing.spot_bytes -= group.spots.pieces.size() * kSpotPieceSize;
  group.spots = SpotStream{};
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

// Keeps no spot from now on: the later passes read the whole collection again.
void StopKeepingSpots(SortedListing& listing) {
  listing.by_spots = false;
  for (RatingGroup* group : InListingOrder(listing)) ReleaseSpots(listing, *group);
}

void KeepSpot(SortedListing& listing, RatingGroup& group, const EntrySpot* spot) {
  if (!listing.by_spots) return;
  if (spot == nullptr) {
    StopKeepingSpots(listing);
    return;
  }
  const std::size_t before = group.spots.pieces.size();
  const bool kept = AppendSpot(group.spots, *spot);
  listing.spot_bytes += (group.spots.pieces.size() - before) * kSpotPieceSize;
  if (!kept || listing.spot_bytes > listing.spot_budget) StopKeepingSpots(listing);
}

// What the held entries may take: the budget less what the spots take.
std::size_t HeldBudget(const SortedListing& listing) {
  return listing.budget - std::min(listing.budget, listing.spot_bytes);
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
  while (listing.held_bytes > HeldBudget(listing)) {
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
  ReleaseSpots(listing, group);
  group.role = Role::kDone;
  return stream.error == 0;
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
      if (planned + needs > HeldBudget(listing)) return false;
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
                     const EntrySpot* spot, std::string& out) {
  if (!listing.first_pass && std::isnan(entry.stars) && !listing.band_has_not_a_number) return;
  RatingGroup* group = FindGroup(listing, entry.stars, listing.first_pass);
  if (group == nullptr) return;  // outside the band of this pass
  if (listing.first_pass) {
    ++group->entries;
    group->size_bound += listing.bound(entry, place);
    KeepSpot(listing, *group, spot);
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
    if (group->role == Role::kWritten) {
      ReleaseSpots(listing, *group);
      group->role = Role::kDone;
    }
  }
  return WriteAllHeld(listing, stream);
}

namespace {

// What a pass by spots reads of a file at once, at most, unless one entry takes more.
constexpr std::int64_t kSpotWindow = 128 * 1024;

// A group of the pass, and the next of its spots.
struct SpotCursor {
  RatingGroup* group;
  SpotReader reader;
  std::optional<EntrySpot> next;
};

// Whether spot a stands before spot b in the collection.
bool StandsBefore(const EntrySpot& a, const EntrySpot& b) {
  const std::int64_t file_a = FileOfCard(a.card_number);
  const std::int64_t file_b = FileOfCard(b.card_number);
  return file_a != file_b ? file_a < file_b : a.offset < b.offset;
}

// The cursor whose next spot stands first in the collection, or none once all are used
// up. Each group's spots come in card order, so taking them this way keeps that order.
SpotCursor* FirstDue(std::vector<SpotCursor>& cursors) {
  SpotCursor* first = nullptr;
  for (SpotCursor& cursor : cursors) {
    if (cursor.next && (first == nullptr || StandsBefore(*cursor.next, *first->next))) {
      first = &cursor;
    }
  }
  return first;
}

// The card-text file a pass reads, and the run of its bytes read last.
struct PassFile {
  std::int64_t number = 0;  // none yet
  CardFile file;
  std::int64_t window_start = 0;
  std::int64_t window_end = 0;
  std::string bytes;
};

// Opens card-text file `number` in place of the one the pass read before.
std::optional<CardFailure> MoveToFile(PassFile& pass, const CardDatabase& database,
                                      std::int64_t number) {
  pass.file = CardFile();  // one card-text file open at a time
  pass.number = 0;
  pass.window_start = pass.window_end = 0;
  auto opened = ReopenCardTextFile(database, number);
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  pass.file = std::move(std::get<CardFile>(opened));
  pass.number = number;
  return std::nullopt;
}

// The bytes at the spot, in `body`: from the run read last, or from a new run read from
// the spot on, as long as a window (or the spot) and no further than the file's end.
std::optional<CardFailure> BytesAt(PassFile& pass, const EntrySpot& spot, std::string_view& body) {
  if (spot.offset < pass.window_start || spot.offset + spot.length > pass.window_end) {
    // The file's size is the one it had when first read (ReopenCardTextFile).
    const std::int64_t file_size = pass.file.identity.size;
    const std::int64_t size = std::max(spot.length, std::min(kSpotWindow, file_size - spot.offset));
    if (auto failure =
            ReadCardFileBytes(pass.file, spot.offset, static_cast<std::size_t>(size), pass.bytes)) {
      return failure;
    }
    pass.window_start = spot.offset;
    pass.window_end = spot.offset + size;
  }
  body = std::string_view(pass.bytes)
             .substr(static_cast<std::size_t>(spot.offset - pass.window_start),
                     static_cast<std::size_t>(spot.length));
  return std::nullopt;
}

// Reads the titles of the cards up to `last` in order, keeping those of the cards from
// `first` on in `titles`.
std::optional<CardFailure> ReadTitlesUpTo(CardDatabase& database, std::int64_t first,
                                          std::int64_t last, std::vector<Text>& titles) {
  Text passed;
  while (database.cards_read < last) {
    const std::int64_t c = database.cards_read + 1;
    Text& title = c >= first ? titles[static_cast<std::size_t>(c - first)] : passed;
    if (auto failure = ReadNextTitle(database, title)) return failure;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CardFailure> ReadPassBySpots(SortedListing& listing, CardDatabase& database,
                                           const CardDatabaseSpot& start, OutputStream& stream) {
  if (auto failure = SeekCardTitles(database, start)) return failure;
  std::vector<SpotCursor> cursors;
  for (RatingGroup* group : InListingOrder(listing)) {
    if (group->role != Role::kWritten && group->role != Role::kHeld) continue;
    SpotCursor cursor{group, ReadSpots(group->spots), std::nullopt};
    cursor.next = NextSpot(cursor.reader);
    cursors.push_back(cursor);
  }
  PassFile pass;
  std::vector<Text> titles(kCardsPerFile);  // of the cards of the file being read
  std::vector<std::string_view> lines;
  // The entries of the pass in the order they stand in the collection.
  while (SpotCursor* cursor = FirstDue(cursors)) {
    const EntrySpot spot = *cursor->next;
    cursor->next = NextSpot(cursor->reader);
    const std::int64_t file_number = FileOfCard(spot.card_number);
    if (file_number != pass.number) {
      if (!WriteIfFull(stream)) return std::nullopt;
      if (auto failure = MoveToFile(pass, database, file_number)) return failure;
    }
    const std::int64_t first_card = FirstCardOfFile(file_number);
    if (auto failure = ReadTitlesUpTo(database, first_card, spot.card_number, titles)) {
      return failure;
    }
    std::string_view body;
    if (auto failure = BytesAt(pass, spot, body)) return failure;
    const auto entry = EntryAtSpot(
        spot, body, titles[static_cast<std::size_t>(spot.card_number - first_card)], lines);
    if (!entry) return FileChangedFailure(pass.file);
    const EntryPlace place{pass.file.folder_name, spot.line};
    if (cursor->group->role == Role::kWritten) {
      listing.print(stream.pending, *entry, place);
    } else {
      Hold(listing, *cursor->group, *entry, place);
    }
  }
  return std::nullopt;
}
