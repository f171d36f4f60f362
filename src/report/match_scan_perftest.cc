// Speed of the match scan over cards shaped like a real collection's: five blocks of
// three to five body lines, each with a rating line, and a line between blocks; and over
// many cards of such shapes that differ, in the raw form the listing forms read, where the
// processor cannot learn one card's branches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "report/card_block_cases_test_support.h"
#include "report/match_scan.h"
#include "report/results_header.h"
#include "report/screen_printer.h"

namespace {

constexpr std::string_view kTitle = "Harbor Hall June card 1";

std::vector<std::string> TypicalLines() {
  std::vector<std::string> lines;
  const char* const ratings[] = {"** 1/2", "-* 1/4", "***", " 3/4", "**** 1/4"};
  for (int block = 0; block < 5; ++block) {
    const int count = 2 + block % 3;
    lines.push_back(std::to_string(count));
    lines.push_back("Aldo Vance vs. Pim Kestrel, Harbor Hall");
    lines.push_back("Round 5, June 7, 2009");
    for (int k = 3; k <= count; ++k) lines.push_back("Decided on a late counter");
    lines.push_back(std::string("Rating: ") + ratings[block]);
    if (block % 2 == 0) lines.push_back("Notes from the local paper");
  }
  return lines;
}

Card TypicalCard(const std::vector<std::string>& lines) {
  Card card;
  card.number = 1;
  card.title = kTitle;
  card.line_count = static_cast<float>(lines.size());
  card.lines.assign(lines.begin(), lines.end());
  return card;
}

// The search that matches nothing: every rating is read and none is listed.
void BM_ScanCardNoMatch(benchmark::State& state) {
  ScriptReset();
  const std::vector<std::string> lines = TypicalLines();
  const Card card = TypicalCard(lines);
  SearchCriteria criteria;
  criteria.mode = SearchMode::EqualTo;
  criteria.rating = 0;
  for (auto _ : state) {
    MatchScan scan = StartMatchScan(card);
    while (NextMatch(scan, card, criteria)) state.SkipWithError("a match");
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items are cards");
}
BENCHMARK(BM_ScanCardNoMatch);

// Cards as the benchmark collection has them: three to six blocks of a count of 2 to 4,
// each with a rating line from -5 to 5 stars in quarters (none a dud), and now and then
// a line between blocks; the same cards on every run.
std::vector<RawCardOfLines> VariedRawCards(std::size_t cards) {
  std::uint32_t state = 1;
  const auto pick = [&](std::uint32_t n) {
    state = static_cast<std::uint32_t>(std::uint64_t{state} * 48271 % 2147483647);
    return state % n;
  };
  const char* const fractions[] = {"", " 1/4", " 1/2", " 3/4"};
  std::vector<RawCardOfLines> raw;
  for (std::size_t c = 0; c < cards; ++c) {
    std::vector<std::string> lines;
    for (std::uint32_t block = 0, blocks = 3 + pick(4); block < blocks; ++block) {
      const std::uint32_t count = 2 + pick(3);
      lines.push_back(std::to_string(count));
      lines.push_back("Aldo Vance vs. Pim Kestrel, Harbor Hall");
      lines.push_back("Round " + std::to_string(1 + pick(12)) + ", June 7, 2009");
      for (std::uint32_t k = 3; k <= count; ++k) lines.push_back("Decided on a late counter");
      int quarters = 0;
      while (quarters == 0) quarters = static_cast<int>(pick(41)) - 20;
      std::string rating = quarters < 0 ? "-" : "";
      quarters = quarters < 0 ? -quarters : quarters;
      rating += std::string(static_cast<std::size_t>(quarters / 4), '*') + fractions[quarters % 4];
      lines.push_back("Rating: " + rating);
      if (pick(3) == 0) lines.push_back("Notes from the local paper");
    }
    raw.push_back(MakeRawCard(lines, static_cast<float>(lines.size()), 1, kTitle));
  }
  return raw;
}

// The search that matches nothing over varied cards in the raw form, noting what the
// command-line forms warn of (state.range(0) 1) or not (0).
void BM_ScanVariedRawCardsNoMatch(benchmark::State& state) {
  const std::vector<RawCardOfLines> cards = VariedRawCards(4096);
  SearchCriteria criteria;
  criteria.mode = SearchMode::EqualTo;
  criteria.rating = 0;
  for (auto _ : state) {
    for (const RawCardOfLines& raw : cards) {
      MatchScan scan = StartMatchScan(raw.card);
      scan.note_ratings = state.range(0) != 0;
      while (NextMatch(scan, raw.card, criteria)) state.SkipWithError("a match");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cards.size()));
  state.SetLabel(state.range(0) != 0 ? "items are cards, noted" : "items are cards");
}
BENCHMARK(BM_ScanVariedRawCardsNoMatch)->Arg(0)->Arg(1);

// The search that lists everything, printed on the cell screen with a fresh header on
// each page (the terminal's share is measured by bench/program_bench).
void BM_ScanCardListEverything(benchmark::State& state) {
  ScriptReset();
  const std::vector<std::string> lines = TypicalLines();
  const Card card = TypicalCard(lines);
  SearchCriteria criteria;
  criteria.mode = SearchMode::AnyRating;
  SetColours(kBaseColours);
  DrawResultsHeader("Caption");
  for (auto _ : state) {
    MatchScan scan = StartMatchScan(card);
    while (const auto entry = NextMatch(scan, card, criteria)) {
      for (const ListingLine& line : EntryListing(*entry)) {
        if (line.colours_before) SetColours(*line.colours_before);
        PrintLine(line.text);
        if (line.colours_after) SetColours(*line.colours_after);
        if (CursorRow() >= 23) DrawResultsHeader("Caption");
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items are cards");
}
BENCHMARK(BM_ScanCardListEverything);

}  // namespace
