// The whole run of the program, from the first screen to the end.
#pragma once

#include <string>

#include "report/entry_filter.h"

// Sets the base colours, runs the criteria dialog, draws the results screen, reads and
// scans every card of the collection in `directory` in order, waits for a key, clears
// the screen and ends the program. After a read failure's fatal error stop, its
// diagnosis goes to standard error once the terminal is restored. The listing holds the
// matches that pass `filter`, and its caption says what the filter looks for.
[[noreturn]] void RunMainSequence(const std::string& directory, const EntryFilter& filter);
