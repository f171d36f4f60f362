// The JSON printer of --print --json: one object per entry, one per line.
#pragma once

#include <string>

#include "report/match_scan.h"

// Appends {"card":N,"title":"...","rating":"...","stars":S,"lines":["...",...]} and "\n":
// the rating as written after "Rating: " on the line that matched, its stars as a number,
// and the body lines the text form lists (entry_layout.h). Texts are the UTF-8 of their
// glyphs.
void AppendEntryJson(std::string& out, const MatchEntry& entry);
