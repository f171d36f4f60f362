// starsift --import: a new collection from JSON Lines, each line a card as --export writes
// it or an entry as --json writes it (app/import_record.h).
//
// A card's lines are written as they stand. Consecutive entries with the same title (and
// the same "card", where both give one) make one card, each entry a block: a count line,
// the entry's lines and "Rating: " with its rating, the count counting them. Lines that
// hold that rating line already are the block as --json lists it, written as they stand
// (other "Rating: " lines among them are the block's other ratings, and the same block
// listed again for one of them is written once); in lines without it, a "Rating: " line
// would be a second rating of the block, and is refused.
//
// Whatever would make a card read back otherwise is refused: a text with a character code
// page 437 lacks or with its CR, LF or Ctrl-Z glyph (which would end a line or the file),
// a text longer than the reader keeps, a card too large for the reader's memory, and
// counts too large to read back exactly. So is, in an entry, what would make --check warn
// of the block it makes: a rating not in its written form. A
// card's lines are its own: what --check would warn of in them (a rating outside every
// block, say) is written as it stands, with a warning; so is text that --check would
// take for UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/collection_writer.h"

// A line of the input refused (an error), or written with what --check will warn of (a
// warning), at a place an editor can go to.
struct ImportProblem {
  std::int64_t line = 0;    // counted from 1
  std::int64_t column = 1;  // in characters, counted from 1
  bool error = true;
  std::string message;
};

// Reading stops after this many errors; no more warnings than this are kept.
constexpr std::size_t kMostImportProblems = 50;

struct ImportOutcome {
  std::int64_t cards = 0;               // written (when nothing was refused)
  std::vector<ImportProblem> problems;  // in input order: nothing was written if one is an error
  std::int64_t errors = 0;
  std::int64_t warnings = 0;  // all of them, kept or not
  bool stopped = false;       // after kMostImportProblems errors
  int read_error = 0;         // the errno of a failed read of the input
  std::optional<WriteFailure> write_failure;
};

// Reads JSON Lines from the descriptor `input` to its end and writes the collection
// through `writer`, which it finishes when every line was good. Otherwise the writer is
// left unfinished, for its owner to drop, which removes what it made.
ImportOutcome ImportCollection(int input, CollectionWriter& writer);
