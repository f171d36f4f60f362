#include "report/match_listing.h"

#include "console/console.h"

// Stand-in until the match scan is built: cards are read but nothing is listed.
void ScanCard(std::int64_t, float) {}

void PrintReportLine(const Text& text) { PrintLine(text); }
