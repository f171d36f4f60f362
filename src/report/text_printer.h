// The text printer of --print: each entry as the results screen shows it, in UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "report/match_scan.h"

// Appends the entry as the screen printer lists it (entry_layout.h): a blank line, the
// title, its underline of "-" and the block's non-empty lines, each ended by "\n".
void AppendEntryText(std::string& out, const MatchEntry& entry);

// At least the number of bytes AppendEntryText appends for the entry, and exactly that
// when its texts are printable ASCII.
std::size_t EntryTextSizeBound(const MatchEntry& entry);
