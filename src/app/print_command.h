// starsift --print: the search without a terminal, its entries on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/output_stream.h"
#include "data/card_failure.h"
#include "rating/search_criteria.h"
#include "report/match_scan.h"

// A printer of --print: appends one entry to the output (AppendEntryText, AppendEntryJson).
using EntryPrinter = void (*)(std::string& out, const MatchEntry& entry);

struct PrintOutcome {
  std::int64_t matches = 0;
  std::optional<CardFailure> failure;  // the read failure that stopped the search
};

// Reads the collection in `directory` card by card, as the full-screen search does, and
// hands every match to the printer, which puts it into `stream`; writes a block whenever
// one is full. Stops at a read failure (what was found before it is still in the stream)
// and once a write has failed.
PrintOutcome PrintMatches(const std::string& directory, const SearchCriteria& criteria,
                          EntryPrinter print, OutputStream& stream);
