// Speed of NumericValue on the texts the match scan meets: most card lines begin with a
// letter, count lines are short whole numbers.
#include <benchmark/benchmark.h>

#include <string_view>

#include "common/numeric_value.h"

namespace {

constexpr std::string_view kTexts[] = {
    "Aldo Vance vs. Pim Kestrel, Harbor Hall",  // a letter first: the common case
    "Rating: ** 1/2",                           // a rating line
    "3",                                        // a count line
    "",                                         // an empty line
    "4 rounds, stopped early",                  // a number followed by words
    " 1 2 . 5 E 3",                             // blanks inside the number
    "-1.25D+02",                                // sign, point and exponent
    "&HFFFFFFFF",                               // hexadecimal
};

void BM_NumericValue(benchmark::State& state) {
  const std::string_view text = kTexts[state.range(0)];
  state.SetLabel(std::string(text));
  for (auto _ : state) benchmark::DoNotOptimize(NumericValue(text));
}
BENCHMARK(BM_NumericValue)->DenseRange(0, std::size(kTexts) - 1);

}  // namespace
