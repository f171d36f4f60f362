// The search criteria: the comparison chosen from the check boxes, the caption that
// names the search, and the test of one rating against them.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/text.h"
#include "rating/star_rating.h"

// Which comparison a search makes.
enum class SearchMode : int {
  Unset = 0,        // nothing matches
  EqualTo = 1,      // r = rating
  LessThan = 2,     // r < rating
  GreaterThan = 3,  // r > rating
  AtMost = 4,       // r <= rating
  AtLeast = 5,      // r >= rating
  Between = 6,      // low < r < high
  AnyRating = 7,    // every rating (Equal, Less and Greater together)
  OtherThan = 8,    // r != rating (Less and Greater without Equal)
};

struct SearchCriteria {
  SearchMode mode = SearchMode::Unset;
  StarRating rating = 0;
  StarRating low = 0;
  StarRating high = 0;
};

// The dialog's four check boxes. At least one is on, and `between` excludes the other
// three.
struct CriteriaFlags {
  bool equal = false;
  bool less = false;
  bool greater = false;
  bool between = false;
};

// The mode that the Equal, Less and Greater boxes choose:
//   Equal alone EqualTo, Less alone LessThan, Greater alone GreaterThan,
//   Equal and Less AtMost, Equal and Greater AtLeast,
//   all three AnyRating (every rated entry matches),
//   Less and Greater OtherThan (every rating but `rating` matches).
// None of the three chooses no mode: Unset.
SearchMode DeriveSearchMode(bool equal, bool less, bool greater);

// The caption that names the search: a literal that names the comparison followed by
// the written form of `rating` ("Matches in circuit with a rating of ** 1/2"), or for
// Between the two bounds as they stand, low first. AnyRating is captioned "All matches
// with ratings", and Unset has the empty caption.
Text BuildReportCaption(const SearchCriteria& criteria);

// Whether the rating that the text spells (ParseRating) meets the criteria. Between
// excludes both bounds; Unset matches nothing.
bool RatingMatches(const SearchCriteria& criteria, std::string_view text);

// A magnitude below which no rating meets the criteria: a rating r with |r| below it
// never does (it may be 0, or minus infinity, when any might; infinity when none does).
// With LargestRatingOfLength, a text too short to reach it needs no reading.
inline StarRating LeastMagnitudeToMeet(const SearchCriteria& criteria) {
  constexpr StarRating kNone = std::numeric_limits<StarRating>::infinity();
  switch (criteria.mode) {
    case SearchMode::EqualTo:
      return std::fabs(criteria.rating);
    case SearchMode::LessThan:
    case SearchMode::AtMost:
      return -criteria.rating;
    case SearchMode::GreaterThan:
    case SearchMode::AtLeast:
      return criteria.rating;
    case SearchMode::Between:
      // Some r with low < r < high and |r| <= m needs m > low and m > -high.
      return criteria.low < criteria.high ? std::max(criteria.low, -criteria.high) : kNone;
    case SearchMode::AnyRating:
    case SearchMode::OtherThan:
      return -kNone;
    case SearchMode::Unset:
      break;
  }
  return kNone;
}

// RatingMatches of a text whose rating is `r`. Inline: the match scan tests every rating
// of every card with it.
inline bool RatingMeets(const SearchCriteria& criteria, StarRating r) {
  switch (criteria.mode) {
    case SearchMode::EqualTo:
      return r == criteria.rating;
    case SearchMode::LessThan:
      return r < criteria.rating;
    case SearchMode::GreaterThan:
      return r > criteria.rating;
    case SearchMode::AtMost:
      return r <= criteria.rating;
    case SearchMode::AtLeast:
      return r >= criteria.rating;
    case SearchMode::Between:
      return r > criteria.low && r < criteria.high;
    case SearchMode::AnyRating:
      return true;
    case SearchMode::OtherThan:
      return r != criteria.rating;
    case SearchMode::Unset:
      break;
  }
  return false;
}
