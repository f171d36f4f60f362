// The search criterion of the command line: the same choices the dialog offers, written
// as one argument.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rating/search_criteria.h"

// Why a criterion argument was refused, as a message for the user.
struct CriterionRefusal {
  std::string message;
};

// Reads a criterion:
//   =R  <R  >R  <=R  >=R  !=R   the boxes Equal, Less, Greater, Equal+Less, Equal+Greater
//                               and Less+Greater, with R in the single rating field
//   all                         Equal, Less and Greater together
//   R1..R2                      Between, with R1 and R2 in the low and high fields
// Blanks around the operator, around "..", and at either end are ignored. Each R must be
// a text the rating field takes and accepts on Enter (rating/rating_field_text.h); it
// then counts as the dialog counts the accepted text (RatingFromFieldText). The fields
// left alone hold what the dialog starts with: "DUD" in the single field, nothing in the
// bounds.
std::variant<SearchCriteria, CriterionRefusal> ParseCriterionArgument(std::string_view argument);

// The rating texts of a criterion as it writes them, for telling how they are read: the
// text after the operator, or the two bounds, each without the blanks after it (those
// before it are kept: "= 1/2" gives " 1/2"); none for "all" or a criterion that is not
// one of the forms.
std::vector<std::string_view> CriterionRatingTexts(std::string_view argument);
