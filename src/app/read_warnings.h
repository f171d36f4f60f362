// What a command-line listing meets while it reads that silently loses or changes
// entries, each a thing --check reports as a warning: one warning per file, for the
// first such thing in it, gathered from what the reader, the block walker and the scan
// noted as they went (no file is read again for them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_database.h"
#include "report/match_scan.h"

struct ReadWarning {
  std::string file;  // the file's name as asked for, such as "cardra.002"
  std::int64_t line = 1;
  std::string message;
};

struct ReadWarnings {
  std::vector<ReadWarning> warnings;  // in reading order, one per file
  bool titles_warned = false;
  std::string texts_warned;  // the card-text file warned of last
};

// Takes in what was noted while card `card` was read and scanned to its end by `scan`;
// `card_line` is the line of its count line (NextCardLine before it was loaded). A file
// gets its warning at the first card that meets something: the reader's notes on the
// file so far (an LF line end, a cut line) and the card's own (a "Rating: " line outside
// every block, a block cut short by the card's end, a rating that does not read as
// written), whichever stands on the earliest line.
void NoteCard(ReadWarnings& warnings, const CardDatabase& database, const Card& card,
              const MatchScan& scan, std::int64_t card_line);

// Takes in what the reader noted of the files open when a read failed, but for the one
// that failed: its diagnosis tells what went wrong in it.
void NoteReadFailure(ReadWarnings& warnings, const CardDatabase& database,
                     const CardFailure& failure);

// "warning: PATH:LINE: MESSAGE (starsift --check DIR lists every problem)", for standard
// error after the program's name.
std::string WarningLine(const ReadWarning& warning, std::string_view directory);
