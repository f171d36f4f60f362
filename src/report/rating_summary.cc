/*
 * Counts ratings one at a time and prints the counts as a bar chart or as JSON lines. AddToTally
 * puts each rating in an array slot, the map or the not-a-number count; both printers read these
 * back through RowsHighestFirst, which merges them into one ordered list. Where a rating was kept
 * therefore does not show in the output. The printers append to the caller's string and leave the
 * tally unchanged.
 */
#include "report/rating_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "common/rounding.h"
#include "console/cp437.h"
#include "report/json_string.h"

namespace {

constexpr std::string_view kBarGlyph = "\u2588";

// A rating and its count, in the order of the chart.
struct Row {
  StarRating stars = 0;
  std::int64_t count = 0;
  // When set, stars is only a placeholder 0, so this is tested before stars is read.
  bool not_a_number = false;
};

// A copy of the map does the sorting. Slot 46 stands for 46 - 32 = 14 quarters, the key 3.5; empty
// slots are skipped, so a rating that did not occur gets no row.
std::vector<Row> RowsHighestFirst(const RatingTally& tally) {
  std::map<StarRating, std::int64_t> counts = tally.counts;
  for (std::size_t k = 0; k < tally.quarters.size(); ++k) {
    if (tally.quarters[k] == 0) continue;
    const auto quarters = static_cast<int>(k) - RatingTally::kQuartersCounted;
    counts[static_cast<StarRating>(quarters) / 4] += tally.quarters[k];
  }
  std::vector<Row> rows;
  for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
    rows.push_back(Row{it->first, it->second, false});
  }
  if (tally.not_a_number > 0) rows.push_back(Row{0, tally.not_a_number, true});
  return rows;
}

std::string Label(const Row& row) {
  if (row.not_a_number) return "not a number";
  if (std::isinf(row.stars)) return row.stars > 0 ? "infinite" : "-infinite";
  const RatingText written = FormatRating(row.stars);
  if (written.size() <= kLongestRatingLabel) return Cp437ToUtf8(written);
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, row.stars);
  return std::string(digits, result.ptr) + " stars";
}

}  // namespace

void AddToTally(RatingTally& tally, StarRating stars) {
  ++tally.entries;
  // NaN has to leave before the map, whose ordering it would break.
  if (std::isnan(stars)) {
    ++tally.not_a_number;
    return;
  }
  // A whole number of quarters in the counted range goes in its place; the test is exact
  // in single precision, since 4 * stars only scales by a power of two.
  const StarRating quarters = stars * 4;
  // The range is tested before the cast to int, which is undefined for an infinity; infinities go
  // to the map.
  if (std::fabs(quarters) <= RatingTally::kQuartersCounted && quarters == std::floor(quarters)) {
    ++tally.quarters[static_cast<std::size_t>(static_cast<int>(quarters) +
                                              RatingTally::kQuartersCounted)];
    return;
  }
  ++tally.counts[stars];
}

void AppendSummaryChart(std::string& out, const RatingTally& tally, int width) {
  const std::vector<Row> rows = RowsHighestFirst(tally);
  std::vector<std::string> labels;
  std::size_t label_width = 0;
  std::size_t count_width = 1;
  std::int64_t largest = 0;
  for (const Row& row : rows) {
    labels.push_back(Label(row));
    label_width = std::max(label_width, labels.back().size());  // ASCII throughout
    count_width = std::max(count_width, std::to_string(row.count).size());
    largest = std::max(largest, row.count);
  }
  // LABEL, two blanks, COUNT, a blank, the bar.
  const auto used = static_cast<std::int64_t>(label_width + 2 + count_width + 1);
  // At least 1 even when label and count overrun the width: clamp below needs a high bound no
  // lower than its low one.
  const std::int64_t room = std::max<std::int64_t>(1, width - used);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::string line = labels[k];
    line.resize(label_width + 2, ' ');
    const std::string count = std::to_string(rows[k].count);
    line.append(count_width - count.size(), ' ');
    line += count;
    line += ' ';
    // No division by zero on an empty tally: without rows the loop is not entered.
    const double share = static_cast<double>(rows[k].count) / static_cast<double>(largest);
    const std::int64_t bar =
        std::clamp<std::int64_t>(RoundHalfEven(share * static_cast<double>(room)), 1, room);
    for (std::int64_t i = 0; i < bar; ++i) line += kBarGlyph;
    out += line;
    out += '\n';
  }
  out += std::to_string(tally.entries);
  out += tally.entries == 1 ? " entry\n" : " entries\n";
}

void AppendSummaryJson(std::string& out, const RatingTally& tally) {
  for (const Row& row : RowsHighestFirst(tally)) {
    // The placeholder 0 would otherwise be written as a real rating of zero stars.
    const StarRating stars = row.not_a_number ? std::nanf("") : row.stars;
    out += "{\"rating\":";
    AppendJsonString(out, FormatRating(stars));
    out += ",\"stars\":";
    AppendJsonNumber(out, stars);
    out += ",\"count\":";
    out += std::to_string(row.count);
    out += "}\n";
  }
}
