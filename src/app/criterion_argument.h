// The search criterion of the command line: the same choices the dialog offers, written
// as one argument.
#pragma once

#include <string>
#include <string_view>
#include <variant>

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
