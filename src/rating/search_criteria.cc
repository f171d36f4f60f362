#include "rating/search_criteria.h"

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

SearchMode DeriveSearchMode(const CriteriaFlags& flags) {
  for (const FlagsToMode& row : kModeByFlags) {
    if (flags.equal == row.equal && flags.less == row.less && flags.greater == row.greater) {
      return row.mode;
    }
  }
  return SearchMode::Unset;
}

Text BuildReportCaption(const SearchCriteria& criteria, const CriteriaFlags& flags) {
  // The three boxes together name the all-ratings search whatever the mode says.
  if (flags.equal == 1 && flags.less == 1 && flags.greater == 1) return kAllRatingsCaption;
  if (const char* literal = CaptionLiteral(criteria.mode)) {
    return literal + FormatRating(criteria.rating);
  }
  if (criteria.mode == SearchMode::Between) {
    return "Matches in circuit with a rating between " + FormatRating(criteria.low) + " and " +
           FormatRating(criteria.high);
  }
  if (criteria.mode == SearchMode::AnyRating) return kAllRatingsCaption;
  return Text();
}

bool RatingMatches(const SearchCriteria& criteria, std::string_view text) {
  const StarRating r = ParseRating(text);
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
