// The printer of --summary: how the entries' ratings are spread, as a chart of bars or
// as JSON, highest rating first.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "rating/star_rating.h"

// How many entries have each rating that occurs. A rating that is not a number (none
// that ParseRating gives) is counted apart, since it has no place in an order.
struct RatingTally {
  // The usual ratings, whole quarters from -8 to 8 stars, are counted in place, by
  // quarters from -8 (index 0); every other rating in the map. -0 and 0 are the one
  // rating DUD.
  static constexpr int kQuartersCounted = 8 * 4;
  std::array<std::int64_t, 2 * kQuartersCounted + 1> quarters{};
  std::map<StarRating, std::int64_t> counts;
  std::int64_t not_a_number = 0;
  std::int64_t entries = 0;
};

void AddToTally(RatingTally& tally, StarRating stars);

// The chart, in UTF-8, one row per rating that occurs, highest first, then
// "N entries": each row the rating (its written form, FormatRating, or for a rating whose
// written form would take more than kLongestRatingLabel characters its number of stars,
// "40 stars"; "infinite" and "not a number" for those), its count, and a bar of "█"
// proportional to the count. The rating column is as wide as its widest rating, the
// count column as its largest count; the longest bar fills the row to `width` columns,
// and every bar has at least one "█", however narrow the row.
void AppendSummaryChart(std::string& out, const RatingTally& tally, int width);

constexpr std::size_t kLongestRatingLabel = 20;

// One JSON object per rating that occurs, one per line, highest first:
// {"rating":"*** 1/2","stars":3.5,"count":12}, the rating in its written form
// (FormatRating) and its stars as a number (null when not finite).
void AppendSummaryJson(std::string& out, const RatingTally& tally);
