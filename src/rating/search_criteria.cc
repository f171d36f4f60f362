#include "rating/search_criteria.h"

#include "rating/star_rating.h"

// Stand-in until the search criteria are built.
void DeriveSearchMode() {}
void BuildReportCaption() {}
int RatingMatches(RatingText) { return 0; }
