#include "rating/search_criteria.h"

#include <utility>

#include "rating/star_rating.h"

namespace {

constexpr char kAllRatingsCaption[] = "All matches with ratings";

struct FlagsToMode {
  int equal;
  int less;
  int greater;
  SearchMode mode;
};

constexpr FlagsToMode kModeByFlags[] = {
    {1, 1, 1, SearchMode::AnyRating}, {1, 0, 0, SearchMode::EqualTo},
    {0, 1, 0, SearchMode::LessThan},  {0, 0, 1, SearchMode::GreaterThan},
    {1, 1, 0, SearchMode::AtMost},    {1, 0, 1, SearchMode::AtLeast},
    {0, 1, 1, SearchMode::OtherThan},
};

// The caption literal that the written form of `rating` follows, or nullptr for the
// modes captioned otherwise.
const char* CaptionLiteral(SearchMode mode) {
  switch (mode) {
    case SearchMode::EqualTo:
      return "Matches in circuit with a rating of ";
    case SearchMode::LessThan:
      return "Matches in circuit with a rating less than ";
    case SearchMode::GreaterThan:
      return "Matches in circuit with a rating greater than ";
    case SearchMode::AtMost:
      return "Matches in circuit with a rating less than or equal to ";
    case SearchMode::AtLeast:
      return "Matches in circuit with a rating greater than or equal to ";
    case SearchMode::OtherThan:
      return "Matches in circuit with a rating other than ";
    default:
      return nullptr;
  }
}

}  // namespace

void DeriveSearchMode() {
  const CriteriaFlags& flags = g_criteria_flags;
  for (const FlagsToMode& row : kModeByFlags) {
    if (flags.equal == row.equal && flags.less == row.less && flags.greater == row.greater) {
      g_search_criteria.mode = row.mode;
      return;
    }
  }
}

void BuildReportCaption() {
  const SearchCriteria& criteria = g_search_criteria;
  if (const char* literal = CaptionLiteral(criteria.mode)) {
    g_report_caption = literal + FormatRating(criteria.rating);
  } else if (criteria.mode == SearchMode::Between) {
    g_report_caption = "Matches in circuit with a rating between " + FormatRating(criteria.low) +
                       " and " + FormatRating(criteria.high);
  } else if (criteria.mode == SearchMode::AnyRating) {
    g_report_caption = kAllRatingsCaption;
  }
  // The three boxes together name the all-ratings search whatever the mode says.
  const CriteriaFlags& flags = g_criteria_flags;
  if (flags.equal == 1 && flags.less == 1 && flags.greater == 1) {
    g_report_caption = kAllRatingsCaption;
  }
}

int RatingMatches(RatingText text) {
  const SearchCriteria& criteria = g_search_criteria;
  const StarRating r = ParseRating(std::move(text));
  bool match = false;
  switch (criteria.mode) {
    case SearchMode::EqualTo:
      match = r == criteria.rating;
      break;
    case SearchMode::LessThan:
      match = r < criteria.rating;
      break;
    case SearchMode::GreaterThan:
      match = r > criteria.rating;
      break;
    case SearchMode::AtMost:
      match = r <= criteria.rating;
      break;
    case SearchMode::AtLeast:
      match = r >= criteria.rating;
      break;
    case SearchMode::Between:
      match = r > criteria.low && r < criteria.high;
      break;
    case SearchMode::AnyRating:
      match = true;
      break;
    case SearchMode::OtherThan:
      match = r != criteria.rating;
      break;
    case SearchMode::Unset:
      break;
  }
  return match ? 1 : 0;
}
