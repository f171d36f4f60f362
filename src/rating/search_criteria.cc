/*
 * Turns the check-box choice into a SearchMode, words the caption of a search, and tests a rating
 * text against it. DeriveSearchMode supplies a mode for SearchCriteria, which the other two
 * functions then read. It never returns Between, so a caller has to set that mode itself.
 */
#include "rating/search_criteria.h"

#include "rating/star_rating.h"

namespace {

struct FlagsToMode {
  bool equal;
  bool less;
  bool greater;
  SearchMode mode;
};

// Seven of the eight flag combinations have a row. The eighth, all flags off, finds none, and
// DeriveSearchMode then answers Unset.
constexpr FlagsToMode kModeByFlags[] = {
    {true, true, true, SearchMode::AnyRating},  {true, false, false, SearchMode::EqualTo},
    {false, true, false, SearchMode::LessThan}, {false, false, true, SearchMode::GreaterThan},
    {true, true, false, SearchMode::AtMost},    {true, false, true, SearchMode::AtLeast},
    {false, true, true, SearchMode::OtherThan},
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
    // Between, AnyRating and Unset end here; BuildReportCaption deals with them after the null
    // check.
    default:
      return nullptr;
  }
}

}  // namespace

SearchMode DeriveSearchMode(bool equal, bool less, bool greater) {
  for (const FlagsToMode& row : kModeByFlags) {
    if (equal == row.equal && less == row.less && greater == row.greater) return row.mode;
  }
  return SearchMode::Unset;
}

Text BuildReportCaption(const SearchCriteria& criteria) {
  if (const char* literal = CaptionLiteral(criteria.mode)) {
    return literal + FormatRating(criteria.rating);
  }
  if (criteria.mode == SearchMode::Between) {
    // The bounds are written in stored order without sorting, so low 4 and high 2 give "**** and
    // **" although no rating can match.
    return "Matches in circuit with a rating between " + FormatRating(criteria.low) + " and " +
           FormatRating(criteria.high);
  }
  if (criteria.mode == SearchMode::AnyRating) return "All matches with ratings";
  return Text();
}

bool RatingMatches(const SearchCriteria& criteria, std::string_view text) {
  return RatingMeets(criteria, ParseRating(text));
}
