// The listing on standard output: the entries of the full-screen listing as UTF-8 text,
// or one JSON object per entry, written in large blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/card_database.h"
#include "rating/search_criteria.h"
#include "report/match_scan.h"

enum class OutputForm { kText, kJson };

// Appends a code page 437 text as UTF-8, glyph for glyph (Cp437Glyph), so that no byte of
// a card file can reach the output as a control.
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// Appends the entry as the full-screen listing shows it (EntryListing): a blank line,
// the title, its underline of "-" and the block's non-empty lines, each ended by "\n".
void AppendEntryText(std::string& out, const MatchEntry& entry);

// Appends {"card":N,"title":"...","rating":"...","stars":S,"lines":["...",...]} and "\n":
// the rating as written after "Rating: " on the line that matched, its stars as a number
// (ParseRating), and the same lines as the text form lists.
void AppendEntryJson(std::string& out, const MatchEntry& entry);

// Appends every match of the card in the given form; returns how many there were.
std::int64_t AppendCardMatches(std::string& out, OutputForm form, const SearchCriteria& criteria,
                               const Card& card);

// Output gathered into large blocks and written to a file descriptor.
struct OutputStream {
  int descriptor = 1;
  std::string pending;
  int error = 0;  // errno of the first write that failed; nothing more is written after it
};

// How much output is gathered before it is written.
constexpr std::size_t kOutputBlockSize = 256 * 1024;

// Writes the pending output once it has grown to a block; false once a write failed.
bool WriteIfFull(OutputStream& stream);

// Writes all the pending output; false once a write failed.
bool WriteAll(OutputStream& stream);
