// The JSON printer of --print --json: one object per entry, one per line.
#pragma once

#include <cstddef>
#include <string>

#include "report/entry_place.h"
#include "report/match_scan.h"

// Appends {"card":N,"title":"...","rating":"...","stars":S,"lines":["...",...],
// "file":"cardra.001","line":L} and "\n": the rating as written after "Rating: " on the
// line that matched, its stars as a number, the body lines the text form lists
// (entry_layout.h), and where the entry stands: the card-text file and the line of it
// that holds the "Rating: " line. Texts are the UTF-8 of their glyphs.
void AppendEntryJson(std::string& out, const MatchEntry& entry, const EntryPlace& place);

// At least the number of bytes AppendEntryJson appends for the entry and place.
std::size_t EntryJsonSizeBound(const MatchEntry& entry, const EntryPlace& place);
