#include "report/collection_listing.h"

#include <algorithm>
#include <utility>

CollectionListing StartCollectionListing(CardDatabase database, const SearchCriteria& criteria) {
  CollectionListing listing;
  listing.database = std::move(database);
  listing.criteria = criteria;
  return listing;
}

namespace {

// Begins the card's next match; false when it has none.
bool BeginNextEntry(CollectionListing& listing) {
  if (listing.measured) {
    const auto next = static_cast<std::size_t>(listing.entries_begun);
    if (next >= listing.sizes.size()) return false;
    const MatchBodySize& body = listing.sizes[next];
    // As MeasureEntryLines counts: the underline is as long as the title.
    listing.entry_lines = EntryLinesSize{kEntryHeadLines + body.listed,
                                         std::max(listing.card.title.size(), body.longest)};
    listing.lines_given = 0;
    ++listing.entries_begun;
    return true;
  }
  auto entry = NextMatch(listing.scan, listing.card, listing.criteria);
  while (entry && !EntryPasses(listing.filter, *entry)) {
    entry = NextMatch(listing.scan, listing.card, listing.criteria);
  }
  if (!entry) return false;
  listing.entry = *entry;
  listing.entry_lines = MeasureEntryLines(listing.entry);
  listing.lines_given = 0;
  ++listing.entries_begun;
  listing.entries_made = listing.entries_begun;
  return true;
}

std::optional<CardFailure> LoadCard(CollectionListing& listing) {
  listing.before_card = TellCardDatabase(listing.database);
  // Most cards have no match: their lines are looked at as bytes, their views made at
  // the first match.
  if (auto failure = LoadNextCard(listing.database, listing.card, CardForm::kRaw)) return failure;
  listing.in_card = true;
  listing.scan = StartMatchScan(listing.card);
  // Measured too: a card none of whose matches can pass the filter, as having none.
  const bool unfiltered = listing.filter.folded.empty();
  listing.measured =
      listing.card.raw.held && (unfiltered || !CardMayPass(listing.filter, listing.card));
  if (unfiltered && listing.measured) {
    MeasureRawMatches(listing.card, listing.criteria, listing.sizes);
  } else {
    listing.sizes.clear();
  }
  listing.entries_made = 0;
  listing.entries_begun = 0;
  listing.entry_lines = EntryLinesSize{};
  listing.lines_given = 0;
  return std::nullopt;
}

}  // namespace

std::variant<ListingEntry, ListingEnd, CardFailure> NextListingEntry(CollectionListing& listing) {
  for (;;) {
    if (listing.lines_given < listing.entry_lines.count) {
      return ListingEntry{listing.card, listing.lines_given, listing.entry_lines};
    }
    if (listing.in_card && BeginNextEntry(listing)) continue;
    listing.in_card = false;
    listing.entry_lines = EntryLinesSize{};
    listing.lines_given = 0;
    if (!HasNextCard(listing.database)) return ListingEnd{};
    if (auto failure = LoadCard(listing)) return std::move(*failure);
  }
}

const MatchEntry& ListingMatch(CollectionListing& listing) {
  // Only a measured card's matches are made here, one after another: the listing's filter
  // is empty (a card measured for a filter has none).
  while (listing.entries_made < listing.entries_begun) {
    const auto entry = NextMatch(listing.scan, listing.card, listing.criteria);
    if (!entry) break;  // never: the card was measured with as many matches
    listing.entry = *entry;
    ++listing.entries_made;
  }
  return listing.entry;
}

void TakeListingLines(CollectionListing& listing, std::size_t count) {
  listing.lines_given = std::min(listing.lines_given + count, listing.entry_lines.count);
}

std::variant<ListingLine, ListingEnd, CardFailure> NextListingLine(CollectionListing& listing) {
  auto next = NextListingEntry(listing);
  if (auto* failure = std::get_if<CardFailure>(&next)) return std::move(*failure);
  if (std::holds_alternative<ListingEnd>(next)) return ListingEnd{};
  ListingLine line;
  HandEntryLines(ListingMatch(listing), listing.lines_given, [&line](const ListingLine& given) {
    line = given;
    return false;
  });
  ++listing.lines_given;
  return line;
}

ListingSpot TellListing(const CollectionListing& listing) {
  if (!listing.in_card) return ListingSpot{TellCardDatabase(listing.database), false, 0, 0};
  return ListingSpot{listing.before_card, true, listing.entries_begun, listing.lines_given};
}

std::optional<CardFailure> SeekListing(CollectionListing& listing, const ListingSpot& spot) {
  if (auto failure = SeekCardDatabase(listing.database, spot.before_card)) return failure;
  listing.in_card = false;
  listing.entry_lines = EntryLinesSize{};
  listing.lines_given = 0;
  if (!spot.in_card) return std::nullopt;
  if (auto failure = LoadCard(listing)) return failure;
  for (std::int64_t k = 0; k < spot.entries_begun; ++k) {
    if (!BeginNextEntry(listing)) break;
  }
  listing.lines_given = std::min(spot.lines_given, listing.entry_lines.count);
  return std::nullopt;
}
