// Where an entry stands in its card-text file, kept in a few bytes so that a reader can
// hold the spots of many entries and make each entry again from the file's bytes alone
// (the sorted listing, which writes entries in another order than it reads them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/card_database.h"
#include "report/match_scan.h"

// An entry of a card whose lines stood plain in its block: its body is the run of bytes
// from `offset` (in the card-text file) on, its lines joined by CR LF, the last one's
// CR LF left out.
struct EntrySpot {
  std::int64_t card_number = 0;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::int64_t first_line = 0;    // MatchEntry::first_line
  std::int64_t rating_after = 0;  // the body lines after the rating line that met the criteria
  std::int64_t line = 0;          // EntryPlace::line
};

// The spot of an entry of `card`, read from a card-text file whose block starts at file
// offset `block_offset`, the entry's "Rating: " line standing at line `line` of the file.
// Nothing for a card not in the raw form (card_database.h), whose lines may not stand
// in the file as they are listed.
std::optional<EntrySpot> SpotOf(const Card& card, std::int64_t block_offset,
                                const MatchEntry& entry, std::int64_t line);

// Spots one after another in the order of their cards, each written in a few bytes as
// its steps from the one before it (the first from EntrySpot{}), in pieces of a fixed
// size allocated as they are needed.
constexpr std::size_t kSpotPieceSize = 8 * 1024;

struct SpotStream {
  std::vector<std::unique_ptr<unsigned char[]>> pieces;
  std::vector<std::size_t> used;  // bytes used in each piece
  EntrySpot last;                 // the spot appended last
};

// Appends the spot; false, appending nothing, when it stands before the last one. Memory
// that runs out throws std::bad_alloc.
bool AppendSpot(SpotStream& stream, const EntrySpot& spot);

// Reads spots from a stream in the order they were appended.
struct SpotReader {
  const SpotStream* stream = nullptr;
  std::size_t piece = 0;
  std::size_t at = 0;  // in that piece
  EntrySpot last;      // the spot read last
};

SpotReader ReadSpots(const SpotStream& stream);

// The next spot, or nothing at the stream's end.
std::optional<EntrySpot> NextSpot(SpotReader& reader);

// The entry at `spot` made again from `body`, the bytes read at the spot, and the title
// of its card; `lines` holds the views of its body lines afterwards. Nothing when the
// bytes do not hold a rating line where the spot says, as in a file changed since.
std::optional<MatchEntry> EntryAtSpot(const EntrySpot& spot, std::string_view body,
                                      std::string_view title, std::vector<std::string_view>& lines);
