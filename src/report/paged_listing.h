// The listing on the results screen, a page at a time: the consumer of the match scan
// that pauses for a key at the foot of each page and starts the next under a fresh
// header.
#pragma once

#include <string_view>

#include "report/match_listing.h"

// Prints one line of the listing with its colours. When the cursor has reached row 23 or
// below, waits for any key (consumed), clears the screen and redraws the results header
// with the caption, so the listing goes on at row 3 in yellow on blue.
void PrintListingLine(std::string_view caption, const ListingLine& line);

// Lists every match of one card (lines 1 to n) under the caption's header, page by page.
// Leaves yellow on blue in force.
void ListCardMatches(std::string_view caption, const SearchCriteria& criteria,
                     std::string_view title, CardLines lines, float n);
