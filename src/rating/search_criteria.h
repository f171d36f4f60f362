// The search criteria: the comparison chosen from the check boxes, the caption that
// names the search, and the test of one rating against them.
#pragma once

#include "common/program_state.h"

// Sets the search mode (and for one combination the bounds) from the Equal, Less and
// Greater check boxes.
void DeriveSearchMode();

// Writes the report caption from the search criteria and the check boxes.
void BuildReportCaption();

// 1 when the rating that the text spells meets the search criteria, 0 otherwise.
int RatingMatches(RatingText text);
