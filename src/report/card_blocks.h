// The blocks of a card's lines, walked once by every reader of them (the match scan,
// --check). A line whose value v (NumericValue) is not 0, met outside a block, opens a
// block: its body is the lines after it numbered k = 1, 2, ... while k <= v + 1, counted
// in single precision (a v below 0 gives an empty body). Lines inside a body never open
// a block, and the walk goes on after the body's full length, even where the card ends
// before it. Every other line outside a block is passed over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "common/numeric_value.h"
#include "common/rounding.h"

// The lines of one card: line j is lines[j - 1].
using CardLines = std::span<const std::string_view>;

// What begins a rating line, exactly: capital R, the colon, one blank.
constexpr std::string_view kRatingPrefix = "Rating: ";

// Whether the line holds a rating: it begins with kRatingPrefix, compared byte for byte.
inline bool IsRatingLine(std::string_view line) {
  return line.size() >= kRatingPrefix.size() &&
         std::memcmp(line.data(), kRatingPrefix.data(), kRatingPrefix.size()) == 0;
}

// One block of a card. Its body is `length` lines long by the rule; the lines of it that
// the card holds are first_line to last_line (none when last_line < first_line).
struct CardBlock {
  std::int64_t opener = 0;  // the line that opens it
  float value = 0;          // that line's value
  std::int64_t first_line = 0;
  std::int64_t last_line = 0;
  std::int64_t length = 0;
  bool cut = false;  // the body runs past the card's last line: last_line < opener + length
};

// Where a walk over one card's lines stands.
struct BlockWalk {
  std::int64_t last_line = 0;  // the card's last line: n as read, within the lines held
  std::int64_t next_line = 1;  // the next line to look at outside a block
  // What the walk has met that loses entries, for the warnings of the command-line forms:
  // the first "Rating: " line passed over (outside every block, so never listed) and the
  // opener of the first block cut short by the card's end; 0 while none was met.
  std::int64_t first_stray_rating = 0;
  std::int64_t first_cut_block = 0;
};

// A walk over the card's lines 1 to n (n as read, possibly fractional, huge or NaN;
// lines past those held are never looked at).
inline BlockWalk StartBlockWalk(CardLines lines, float n);

// The card's next block, or nothing once the walk has passed its last line. The lines
// from walk.next_line before the call up to the block's opener (or up to the card's last
// line, when nothing is returned) were passed over.
inline std::optional<CardBlock> NextBlock(BlockWalk& walk, CardLines lines);

// --- Definitions, inline: the walk runs for every line of every card, and a call per
// block cost the no-match scan a sixth of its time.

inline BlockWalk StartBlockWalk(CardLines lines, float n) {
  return BlockWalk{std::min(WholeCountUpTo(n), static_cast<std::int64_t>(lines.size())), 1, 0, 0};
}

// Whether the line can have a value other than 0: NumericValue reads 0 for every text
// that does not begin, after blanks, with a digit, a sign, a point or "&". Most lines
// begin with a letter, and this spares them the full reading.
inline bool MayBeCount(std::string_view line) {
  if (line.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(line[0]);
  return (first >= '0' && first <= '9') || first == ' ' || first == '\t' || first == '\r' ||
         first == '\n' || first == '-' || first == '+' || first == '.' || first == '&';
}

// The value of a line met outside a block. Most count lines are one digit, read at once.
inline float CountValue(std::string_view line) {
  if (line.size() == 1 && line[0] >= '0' && line[0] <= '9') {
    return static_cast<float>(line[0] - '0');
  }
  return MayBeCount(line) ? ToSingle(NumericValue(line)) : 0.0f;
}

inline std::optional<CardBlock> NextBlock(BlockWalk& walk, CardLines lines) {
  while (walk.next_line <= walk.last_line) {
    const std::int64_t i = walk.next_line++;
    const std::string_view line = lines[static_cast<std::size_t>(i - 1)];
    const float value = CountValue(line);
    if (value == 0) {
      if (walk.first_stray_rating == 0 && IsRatingLine(line)) walk.first_stray_rating = i;
      continue;
    }
    // Computed in single precision like every count the program reads.
    const std::int64_t length = WholeCountUpTo(value + 1.0f);
    const bool cut = length > walk.last_line - i;
    if (cut && walk.first_cut_block == 0) walk.first_cut_block = i;
    walk.next_line = i + length + 1;
    return CardBlock{i, value, i + 1, cut ? walk.last_line : i + length, length, cut};
  }
  return std::nullopt;
}
