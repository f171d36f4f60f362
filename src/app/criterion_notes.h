// What is surprising about a criterion of the command line, said before the search: a
// rating read differently from how it is written, and bounds with nothing between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rating/search_criteria.h"

// The notes on `argument`, a criterion that ParseCriterionArgument read as `criteria`,
// each one line without the program's name:
//   - for each rating written as a number that is not read as written (" 1/2" reads as
//     the number 1, "2 1/2" as 21), what it reads as and how to write a fraction meant:
//     "'= 1/2' reads the rating ' 1/2' as the number 1 (*); for half a star write .5";
//   - for bounds that leave no rating strictly between them (reversed, equal, or a
//     quarter apart), that they do and why.
std::vector<std::string> CriterionNotes(std::string_view argument, const SearchCriteria& criteria);
