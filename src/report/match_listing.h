// The match scan: every rated entry of a card tested against the criteria, and every
// match listed under the card's title, page by page.
#pragma once

#include <cstdint>

#include "common/text.h"

// Scans lines 1 to n of the card lines (n as read, possibly fractional) of card c and
// lists every block whose "Rating: " line meets the search criteria: an empty line, the
// title of card c and its underline of "-" in cyan, then the block's non-empty body lines
// in yellow. A line with a non-zero value v, met outside a block, opens a block whose
// body is the lines after it numbered k = 1, 2, ... while k <= v + 1. A body reaching past
// the card's last line is examined and listed up to that line; nothing beyond is read.
// Leaves yellow on blue in force.
void ScanCard(std::int64_t c, float n);

// Prints the text as one line of the listing. When the cursor has reached row 23 or
// below, waits for any key (consumed), clears the screen and redraws the results header,
// so the listing goes on at row 3 in yellow on blue.
void PrintReportLine(const Text& text);
