#include "app/print_command.h"

#include <algorithm>
#include <variant>

#include "app/sorted_listing.h"
#include "data/next_card_line.h"
#include "report/quiet_cards.h"

namespace {

// What the runs of a filtered listing found of the titles ahead: those of the cards up to
// this one lack the filter's first text, and the next one's holds it, or it is the last
// card of the titles looked at.
struct TitlesLookedAt {
  std::int64_t clear_through = 0;
};

// Passes over the cards ahead that stand plain in the block read, up to the first with
// an entry or anything to note, without loading them: how many it passed, or nothing
// when no card ahead stands so, or the next may hold the filter's text.
std::optional<std::int64_t> PassQuietCards(CardDatabase& database, const SearchCriteria& criteria,
                                           const ListingSink& sink, TitlesLookedAt& titles) {
  // The reader notes nothing of plain lines, and its notes of the cards loaded were
  // taken in at those cards (NoteCard): a card passed over adds none.
  PlainCardRun run = PlainCardsAhead(database);
  if (run.most == 0) return std::nullopt;
  SearchCriteria looked_for = criteria;
  const bool filtered = sink.filter != nullptr && !sink.filter->folded.empty();
  if (filtered) {
    // A card without the filter's first text in its lines or its title has no entry that
    // can pass: ReadMatches scans it for its notes alone, with criteria that no rating
    // meets. The run goes as far as the first card that may hold the text.
    // The titles are looked at once for the cards up to the first that holds the text, not
    // at every run: a run stops at each card whose lines hold it.
    const std::int64_t next = database.cards_read + 1;
    if (titles.clear_through >= next) {
      run.most = std::min(run.most, titles.clear_through - next + 1);
      run = RunWithoutText(run, {}, sink.filter->folded.front());
    } else {
      run = RunWithoutText(run, run.titles, sink.filter->folded.front());
      titles.clear_through = next - 1 + run.most;
    }
    if (run.most == 0 || run.start >= run.end) return std::nullopt;
    looked_for = SearchCriteria{};
  }
  // As ReadMatches notes them: a file warned of already gets no other warning.
  const bool note = sink.warnings != nullptr && sink.warnings->texts_warned != database.texts.name;
  const QuietCards quiet = CountQuietCards(run, looked_for, note);
  PassPlainCards(database, quiet.cards, quiet.end, quiet.lines);
  // A filtered run that passes none most often stopped at the text's card, which is
  // loaded next; the loads before the next run are for runs stopped by a rating or a note.
  if (filtered && quiet.cards == 0) return std::nullopt;
  return quiet.cards;
}

// The reading of PrintMatches over an open collection, from its next card to its last.
PrintOutcome ReadMatches(CardDatabase& database, const SearchCriteria& criteria, ListingSink& sink,
                         OutputStream& stream) {
  PrintOutcome outcome;
  Card card;
  // Most cards of most collections have no entry and nothing to note, and are passed
  // over in runs. The card a run stops at is loaded. After a run that passes none, the
  // cards after that one are loaded one at a time for a while, twice as long as the time
  // before, so that a listing of nearly every card looks ahead seldom.
  std::int64_t load_before_run = 0;
  std::int64_t next_wait = 1;
  TitlesLookedAt titles;
  constexpr std::int64_t kLongestWait = 64;
  while (HasNextCard(database)) {
    if (load_before_run > 0) {
      --load_before_run;
    } else if (const std::optional<std::int64_t> passed =
                   PassQuietCards(database, criteria, sink, titles)) {
      if (*passed > 0) {
        next_wait = 1;
        load_before_run = 1;
        continue;
      }
      load_before_run = next_wait;
      next_wait = std::min(2 * next_wait, kLongestWait);
    }
    const std::int64_t card_line = NextCardLine(database);
    if (auto failure = LoadNextCard(database, card, CardForm::kRaw)) {
      if (sink.warnings != nullptr) NoteReadFailure(*sink.warnings, database, *failure);
      outcome.failure = std::move(failure);
      break;
    }
    MatchScan scan = StartMatchScan(card);
    // A file warned of already gets no other warning: its cards need not be noted.
    scan.note_ratings =
        sink.warnings != nullptr && sink.warnings->texts_warned != database.texts.name;
    // A card none of whose entries can pass the filter is scanned for its notes alone,
    // with criteria that no rating meets.
    const bool may_pass = sink.filter == nullptr || CardMayPass(*sink.filter, card);
    while (const auto entry = NextMatch(scan, card, may_pass ? criteria : SearchCriteria{})) {
      const EntryPlace place{database.texts.folder_name, card_line + entry->rating_line};
      // A sorted listing keeps where each entry stands, to read it again.
      std::optional<EntrySpot> spot;
      if (sink.sorted != nullptr && KeepsSpots(*sink.sorted)) {
        spot = SpotOf(card, database.texts.block_offset, *entry, place.line);
      }
      if (TakeEntry(sink, *entry, place, spot ? &*spot : nullptr, stream.pending)) {
        ++outcome.matches;
      }
    }
    if (sink.warnings != nullptr) NoteCard(*sink.warnings, database, card, scan, card_line);
    if (!WriteIfFull(stream)) break;
  }
  return outcome;
}

// The passes of a sorted listing after the first, each a reading of the whole collection
// again from where the first began (each file checked to be the one first read). Stops
// at a read failure, which it returns, or once a write has failed.
std::optional<CardFailure> ReadSortedPasses(SortedListing& listing, const ListingSink& sink,
                                            CardDatabase& database, const SearchCriteria& criteria,
                                            OutputStream& stream) {
  if (!EndFirstPass(listing, stream)) return std::nullopt;
  ListingSink pass;
  pass.filter = sink.filter;
  pass.sorted = &listing;
  while (PlanPass(listing)) {
    ++listing.passes;
    if (listing.by_spots) {
      if (auto failure = ReadPassBySpots(listing, database, sink.start, stream)) return failure;
    } else {
      if (auto failure = SeekCardDatabase(database, sink.start)) return failure;
      const PrintOutcome outcome =
          ReadMatches(database, PassCriteria(listing, criteria), pass, stream);
      if (outcome.failure) return outcome.failure;
    }
    if (stream.error != 0) return std::nullopt;
    if (!EndPass(listing, stream)) return std::nullopt;
  }
  return std::nullopt;
}

// What the form writes once the whole collection is read, `matches` entries taken: the
// count, the chart, or the sorted entries (which reads the collection again).
std::optional<CardFailure> FinishListing(ListingSink& sink, CardDatabase& database,
                                         const SearchCriteria& criteria, std::int64_t matches,
                                         OutputStream& stream) {
  switch (sink.output) {
    case ListingOutput::kEntries:
      if (sink.sorted != nullptr) {
        return ReadSortedPasses(*sink.sorted, sink, database, criteria, stream);
      }
      break;
    case ListingOutput::kCount:
      stream.pending += std::to_string(matches);
      stream.pending += '\n';
      break;
    case ListingOutput::kSummary:
      if (sink.json) {
        AppendSummaryJson(stream.pending, sink.tally);
      } else {
        AppendSummaryChart(stream.pending, sink.tally, sink.chart_width);
      }
      break;
  }
  return std::nullopt;
}

}  // namespace

PrintOutcome PrintMatches(const std::string& directory, const SearchCriteria& criteria,
                          ListingSink& sink, OutputStream& stream) {
  auto opened = OpenCardDatabase(directory);
  if (auto* failure = std::get_if<CardFailure>(&opened)) {
    PrintOutcome outcome;
    outcome.failure = std::move(*failure);
    return outcome;
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  sink.start = TellCardDatabase(database);
  PrintOutcome outcome = ReadMatches(database, criteria, sink, stream);
  if (!outcome.failure && stream.error == 0) {
    outcome.failure = FinishListing(sink, database, criteria, outcome.matches, stream);
  }
  return outcome;
}
