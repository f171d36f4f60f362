// Speed of the match scan over cards shaped like a real collection's: five blocks of
// three to five body lines, each with a rating line, and a line between blocks.
#include <benchmark/benchmark.h>

#include <string>

#include "common/program_state.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "report/match_listing.h"
#include "report/results_header.h"

namespace {

void LoadTypicalCard() {
  ResetProgramState();
  g_card_titles = {"Harbor Hall June card 1"};
  const char* const ratings[] = {"** 1/2", "-* 1/4", "***", " 3/4", "**** 1/4"};
  for (int block = 0; block < 5; ++block) {
    const int count = 2 + block % 3;
    g_card_lines.push_back(std::to_string(count));
    g_card_lines.push_back("Aldo Vance vs. Pim Kestrel, Harbor Hall");
    g_card_lines.push_back("Round 5, June 7, 2009");
    for (int k = 3; k <= count; ++k) g_card_lines.push_back("Decided on a late counter");
    g_card_lines.push_back(std::string("Rating: ") + ratings[block]);
    if (block % 2 == 0) g_card_lines.push_back("Notes from the local paper");
  }
}

// The search that matches nothing: every rating is read and none is listed.
void BM_ScanCardNoMatch(benchmark::State& state) {
  ScriptReset();
  LoadTypicalCard();
  g_search_criteria.mode = SearchMode::EqualTo;
  g_search_criteria.rating = 0;
  const auto lines = static_cast<float>(g_card_lines.size());
  for (auto _ : state) ScanCard(1, lines);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items are cards");
}
BENCHMARK(BM_ScanCardNoMatch);

// The search that lists everything, page breaks and header redraws included (on the
// cell screen only; the terminal's share is measured by bench/program_bench).
void BM_ScanCardListEverything(benchmark::State& state) {
  ScriptReset();
  LoadTypicalCard();
  g_search_criteria.mode = SearchMode::AnyRating;
  SetColours(14, 1);
  DrawResultsHeader();
  const auto lines = static_cast<float>(g_card_lines.size());
  for (auto _ : state) {
    if (ScriptedKeysLeft() < 8) ScriptKeys("xxxxxxxx");
    ScanCard(1, lines);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items are cards");
}
BENCHMARK(BM_ScanCardListEverything);

}  // namespace
