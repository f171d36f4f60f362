// Speed of the star-rating reader and writer, and of the match test built on them: the
// scan reads every rating of every card.
#include <benchmark/benchmark.h>

#include <string_view>

#include "rating/search_criteria.h"
#include "rating/star_rating.h"

namespace {

constexpr std::string_view kRatings[] = {
    "** 1/2", "***", "-* 1/4", "**1/2", "DUD", "1/4*", "***** 3/4", "Rating text that is not one",
};

void BM_ParseRating(benchmark::State& state) {
  const RatingText text(kRatings[state.range(0)]);
  state.SetLabel(text);
  for (auto _ : state) benchmark::DoNotOptimize(ParseRating(text));
}
BENCHMARK(BM_ParseRating)->DenseRange(0, std::size(kRatings) - 1);

void BM_FormatRating(benchmark::State& state) {
  const StarRating rating = static_cast<StarRating>(state.range(0)) / 4;
  for (auto _ : state) benchmark::DoNotOptimize(FormatRating(rating));
}
BENCHMARK(BM_FormatRating)->Arg(0)->Arg(10)->Arg(-7)->Arg(4 * 1000000);

// The test the scan makes per rated entry, with criteria that nothing meets.
void BM_RatingMatches(benchmark::State& state) {
  SearchCriteria criteria;
  criteria.mode = SearchMode::EqualTo;
  criteria.rating = 0;
  const RatingText text("** 1/2");
  for (auto _ : state) benchmark::DoNotOptimize(RatingMatches(criteria, text));
}
BENCHMARK(BM_RatingMatches);

}  // namespace
