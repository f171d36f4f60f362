// The match scan: every rated entry of a card tested against the criteria, and every
// match listed under the card's title, page by page.
#pragma once

#include <cstdint>

#include "common/text.h"

// Scans lines 1 to n of the card lines of card c and lists the matching entries.
void ScanCard(std::int64_t c, float n);

// Prints one line of the listing; when the cursor reaches row 23, waits for a key and
// starts a fresh results page.
void PrintReportLine(const Text& text);
