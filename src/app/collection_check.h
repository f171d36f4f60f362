// starsift --check: reads a whole collection as the search would, and reports each
// thing that would stop a search or silently lose or change an entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_database.h"

enum class Severity {
  kError,    // it would stop a search
  kWarning,  // it would silently lose or change an entry
};

// One thing the check found, at a place an editor can go to.
struct CheckProblem {
  std::string file;         // the file's name in the card folder, such as "cardra.002"
  std::int64_t line = 1;    // counted from 1; 1 for the file as a whole
  std::int64_t column = 1;  // counted from 1; 1 where no better column is known
  Severity severity = Severity::kWarning;
  std::string message;
};

struct CheckReport {
  // By file in reading order (card.inf, card.ovv, cardra.001, cardra.002, ...), then by
  // line and column; in the order they were met where those are the same.
  std::vector<CheckProblem> problems;
  std::int64_t cards = 0;         // cards read in full
  std::int64_t files = 0;         // files read
  std::int64_t unread_files = 0;  // files a read failure stopped before their end
};

// Reads card.inf, card.ovv and the card-text files of `directory` in the search's order
// and reports:
//   - as an error, a read failure that would stop the search (a missing or unreadable
//     file, a file that ends before its counts say, a count below zero, fewer titles
//     than cards), with its diagnosis; the check goes on with the next card-text file at
//     its first card (card 31 for cardra.002) and the titles at that card's title, or
//     without titles after card.ovv failed, and without cards after card.inf failed;
//   - as warnings, per file: LF-only line ends, lines longer than the program keeps, text
//     that looks like UTF-8 rather than code page 437 (each once, with how often and
//     where first); per card: a block whose body runs past the card's end, a "Rating: "
//     line outside every block (never listed), a rating that does not read back as
//     written (at the column of the rating's text).
CheckReport CheckCollection(const std::string& directory);

// A problem as one line of --check: "PATH:LINE:COLUMN: error: message" or "...:
// warning: ...", with PATH as CardFilePath names the file.
std::string ProblemLine(const CheckProblem& problem, std::string_view directory);

// A problem in one card's lines: the card line it stands on (line 1 follows the count
// line), the column, and what it is.
struct CardLineProblem {
  std::int64_t line = 0;
  std::int64_t column = 1;
  std::string message;
};

// What the card's blocks (report/card_blocks.h) would lose or change, in line order: a
// "Rating: " line outside every block (with the line most likely to have caused it), a
// rating that does not read back as written, a block whose body runs past the card's
// end. Lines named in the messages are count_line + j for card line j: the file's own
// numbers when count_line is the file line of the card's count line, the card's own when
// it is 0.
std::vector<CardLineProblem> CheckCardBlocks(const Card& card, std::int64_t count_line = 0);

// The closing line: "42 cards in 4 files: no problems", "...: 3 problems", and when read
// failures stopped files, "(2 files could not be read through)" after it.
std::string CheckSummary(const CheckReport& report);
