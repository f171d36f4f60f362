// starsift --export: every card of a collection, whole, as JSON Lines on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/output_stream.h"
#include "data/card_failure.h"

struct ExportOutcome {
  std::int64_t cards = 0;
  std::optional<CardFailure> failure;  // the read failure that stopped the export
};

// Reads the collection in `directory` card by card and puts each card into `stream` as
// AppendCardJson writes it; writes a block whenever one is full. Stops at a read failure
// (the cards before it are still in the stream) and once a write has failed.
ExportOutcome ExportCollection(const std::string& directory, OutputStream& stream);
