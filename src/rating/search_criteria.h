// The search criteria: the comparison chosen from the check boxes, the caption that
// names the search, and the test of one rating against them.
#pragma once

#include "common/program_state.h"

// Sets g_search_criteria.mode from the Equal, Less and Greater flags of
// g_criteria_flags, each compared with exactly 1 or 0:
//   Equal alone EqualTo, Less alone LessThan, Greater alone GreaterThan,
//   Equal and Less AtMost, Equal and Greater AtLeast,
//   all three AnyRating (every rated entry matches),
//   Less and Greater OtherThan (every rating but `rating` matches).
// Any other combination leaves the mode as it is. `rating`, `low` and `high` are never
// changed.
void DeriveSearchMode();

// Writes g_report_caption from g_search_criteria: a literal that names the comparison
// followed by the written form of `rating` ("Matches in circuit with a rating of ** 1/2"),
// or for Between the two bounds as they stand, low first. AnyRating, and any search made
// with Equal, Less and Greater all on, is captioned "All matches with ratings". Unset
// leaves the caption unchanged.
void BuildReportCaption();

// 1 when the rating that the text spells (ParseRating) meets g_search_criteria, 0
// otherwise. Between excludes both bounds; Unset matches nothing.
int RatingMatches(RatingText text);
