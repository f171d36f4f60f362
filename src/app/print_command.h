// starsift --print: the search without a terminal, its entries on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/listing_sink.h"
#include "app/output_stream.h"
#include "data/card_database.h"
#include "data/card_failure.h"
#include "rating/search_criteria.h"

struct PrintOutcome {
  std::int64_t matches = 0;            // the entries the sink took
  std::optional<CardFailure> failure;  // the read failure that stopped the search
};

// Reads the collection in `directory` card by card, as the full-screen search does, and
// hands every match to the sink, which puts what it writes into `stream`; writes a block
// whenever one is full. Stops at a read failure (what was found before it is still in
// the stream) and once a write has failed. Once the whole collection is read, the form
// writes what comes at its end: the count, the chart, or the sorted entries.
PrintOutcome PrintMatches(const std::string& directory, const SearchCriteria& criteria,
                          ListingSink& sink, OutputStream& stream);
