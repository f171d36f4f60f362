// Speed of the match scan over cards shaped like a real collection's: five blocks of
// three to five body lines, each with a rating line, and a line between blocks.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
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
