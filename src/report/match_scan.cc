#include "report/match_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define STARSIFT_BIT_INSTRUCTIONS 1
#endif

#include "rating/star_rating.h"
#include "rating/written_rating.h"

namespace {

// The last line a walk over a card in the raw form looks at: n as read, within the lines
// held, as StartBlockWalk takes it.
std::int64_t RawLastLine(const Card& card) {
  return std::min(WholeCountUpTo(card.line_count), static_cast<std::int64_t>(card.raw.count));
}

}  // namespace

MatchScan StartMatchScan(const Card& card) {
  if (card.raw.held) return MatchScan{BlockWalk{RawLastLine(card), 1, 0, 0}, 1, 0, 1, false, 0};
  return MatchScan{StartBlockWalk(card.lines, card.line_count), 1, 0, 1, false, 0};
}

namespace {

// The entry of the rating line j of the block `first` to `last` of the card's lines.
MatchEntry EntryOf(const Card& card, CardLines lines, std::int64_t first, std::int64_t last,
                   std::int64_t j, StarRating stars) {
  return MatchEntry{card.number,
                    card.title,
                    first,
                    last,
                    lines.subspan(static_cast<std::size_t>(first - 1),
                                  static_cast<std::size_t>(last - first + 1)),
                    j,
                    lines[static_cast<std::size_t>(j - 1)].substr(kRatingPrefix.size()),
                    stars};
}

// The first eight bytes of a line, read at once: every line of a card in the raw form is
// followed by at least its CR LF, and its file's block by zeros.
inline std::uint64_t FirstEight(const unsigned char* line) {
  std::uint64_t bytes;
  std::memcpy(&bytes, line, sizeof bytes);
  return bytes;
}

// ParseRating of the `length` bytes from `at`, which eight bytes may be read from (a
// rating of a card in the raw form, or a view of one): a written form of up to eight
// bytes, the usual rating, is looked up rather than read.
inline StarRating RawRatingValue(const unsigned char* at, std::size_t length) {
  StarRating value = 0;
  if (length <= 8 && ShortWrittenRatingValue(FirstEight(at), length, value)) return value;
  return ParseRating(std::string_view(reinterpret_cast<const char*>(at), length));
}

// Whether the line that begins at `start` begins with the rating prefix.
inline bool IsRawRatingLine(const unsigned char* bytes, std::size_t start) {
  // A line shorter than the prefix has its CR among the eight bytes compared.
  return std::memcmp(bytes + start, kRatingPrefix.data(), kRatingPrefix.size()) == 0;
}

// Whether the rating text of `length` bytes at `at`, from which eight bytes may be read,
// meets the criteria (its value then in `stars`).
inline bool RawRatingMeets(const unsigned char* at, std::size_t length,
                           const SearchCriteria& criteria, StarRating least, StarRating& stars) {
  if (LargestRatingOfLength(length) < least) return false;
  stars = RawRatingValue(at, length);
  return RatingMeets(criteria, stars);
}

// RawRatingMeets of the rating line from `start` to its CR at `end`.
inline bool RawRatingLineMeets(const unsigned char* bytes, std::size_t start, std::size_t end,
                               const SearchCriteria& criteria, StarRating least,
                               StarRating& stars) {
  const std::size_t rating = start + kRatingPrefix.size();
  return RawRatingMeets(bytes + rating, end - rating, criteria, least, stars);
}

// ReadsAsWritten of the rating text of `length` bytes at `at`, from which eight bytes may
// be read.
inline bool RawRatingReadsAsWritten(const unsigned char* at, std::size_t length) {
  if (length <= 8) return ShortReadsAsWritten(FirstEight(at), length);
  return ReadsAsWritten(std::string_view(reinterpret_cast<const char*>(at), length));
}

// Whether any of the lines of a card in the raw form is a rating line that meets the
// criteria, inside a block or not: a card without one has no match, whatever its blocks.
// Only lines whose seventh byte is the colon of the prefix can be rating lines, and the
// colons are marked among the card's bits (RawCardLines::colons), so the other lines are
// not looked at.
bool AnyRatingMeets(const RawCardLines& raw, const SearchCriteria& criteria, StarRating least) {
  constexpr std::size_t kColon = 6;
  static_assert(kRatingPrefix[kColon] == ':');
  const unsigned char* const bytes = raw.origin;
  const std::size_t from = raw.first + kColon;
  if (from >= raw.end) return false;
  std::size_t word = from / 64;
  const std::size_t last_word = (raw.end - 1) / 64;
  std::uint64_t colons = raw.colons[word] & (~std::uint64_t{0} << (from % 64));
  for (;;) {
    // Colons at the card's end or past it stand in the lines after it.
    if (word == last_word) colons &= ~std::uint64_t{0} >> (63 - (raw.end - 1) % 64);
    while (colons != 0) {
      const std::size_t colon = word * 64 + static_cast<std::size_t>(std::countr_zero(colons));
      colons &= colons - 1;
      // A line begins two bytes after the CR before it (the count line's, for line 1).
      const std::size_t start = colon - kColon;
      if (((raw.line_ends[(start - 2) / 64] >> ((start - 2) % 64)) & 1) == 0 ||
          !IsRawRatingLine(bytes, start)) {
        continue;
      }
      StarRating stars = 0;
      if (RawRatingLineMeets(bytes, start, PlainLineEnd(raw.line_ends, start), criteria, least,
                             stars)) {
        return true;
      }
    }
    if (++word > last_word) return false;
    colons = raw.colons[word];
  }
}

// The length of the body of the block that the line from `start` to its CR at `end`
// opens, as NextBlock counts it; 0 or less when it opens none.
inline std::int64_t RawBlockLength(const unsigned char* bytes, std::size_t start, std::size_t end) {
  const unsigned char first = bytes[start];
  // Only a line that begins with a digit, a sign, a point, "&" or a blank can have a
  // value (MayBeCount), and all of those come before the letters.
  if (first > '9') return 0;
  // A count of one digit, the usual one: its body is one line longer.
  if (first >= '0' && end == start + 1) return first == '0' ? 0 : first - '0' + 1;
  const float value =
      CountValue(std::string_view(reinterpret_cast<const char*>(bytes + start), end - start));
  return value == 0 ? 0 : WholeCountUpTo(value + 1.0f);
}

// Where a walk over the blocks of a card in the raw form stands: NextBlock's walk, over
// the card's bytes a line at a time by the line ends marked in it.
struct RawBlockWalk {
  std::int64_t last_line;  // as BlockWalk's
  std::int64_t next_line;  // the next line to look at outside a block
  std::size_t at;          // where that line begins
  PlainLineEnds line_ends;
};

RawBlockWalk StartRawBlockWalk(const RawCardLines& raw, std::int64_t last_line) {
  return RawBlockWalk{last_line, 1, raw.first, PlainLineEnds(raw.line_ends, raw.first)};
}

// One block of a card in the raw form, as CardBlock tells of it.
struct RawBlock {
  std::int64_t opener = 0;
  std::int64_t last_line = 0;  // the last line of its body that the card holds
  bool cut = false;            // its body runs past the card's last line
  std::size_t body = 0;        // where its first body line begins
};

// Walks the card's blocks from where the walk stands, as NextBlock does. Each line
// passed over outside a block is handed to `passed` (where it begins, its number); each
// line of a block's body that the card holds to `body_line` (where it begins, where its
// CR stands, its number), in order; then the block to `on_block`, the walk standing after
// it. Stops when on_block returns false, or once the walk has passed the card's last
// line. One loop, inline with its callers' steps: it runs for every line of every card.
template <typename Passed, typename BodyLine, typename OnBlock>
inline void WalkRawBlocks(RawBlockWalk& walk, const unsigned char* bytes, Passed&& passed,
                          BodyLine&& body_line, OnBlock&& on_block) {
  while (walk.next_line <= walk.last_line) {
    const std::int64_t i = walk.next_line;
    const std::size_t start = walk.at;
    const std::size_t end = walk.line_ends.Next();
    walk.at = end + 2;
    const std::int64_t length = RawBlockLength(bytes, start, end);
    if (length <= 0) {
      passed(start, i);
      walk.next_line = i + 1;
      continue;
    }
    const bool cut = length > walk.last_line - i;
    const RawBlock block{i, cut ? walk.last_line : i + length, cut, walk.at};
    for (std::int64_t j = i + 1; j <= block.last_line; ++j) {
      const std::size_t line_start = walk.at;
      const std::size_t line_end = walk.line_ends.Next();
      walk.at = line_end + 2;
      body_line(line_start, line_end, j);
    }
    walk.next_line = i + length + 1;
    if (!on_block(block)) return;
  }
}

// NextMatch from the start of a card in the raw form, by WalkRawBlocks: no view is made
// for a line that no one looks at, and the card's views are made at its first match,
// from which the scan goes on over them. The body's test is NextMatch's, line for line,
// notes included. A card in which no rating line meets the criteria has no entry, and is
// not walked when there is nothing to note.
std::optional<MatchEntry> NextRawMatch(MatchScan& scan, const Card& card,
                                       const SearchCriteria& criteria) {
  const RawCardLines& raw = card.raw;
  const unsigned char* const bytes = raw.origin;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  const std::int64_t last_line = scan.walk.last_line;
  const bool note = scan.note_ratings;
  if (!note && !AnyRatingMeets(raw, criteria, least)) {
    scan.walk.next_line = last_line + 1;
    return std::nullopt;
  }
  std::int64_t first_stray = 0;
  std::int64_t first_cut = 0;
  std::int64_t first_unwritten = 0;
  const auto passed = [&](std::size_t start, std::int64_t i) {
    if (note && first_stray == 0 && IsRawRatingLine(bytes, start)) first_stray = i;
  };
  // The body's rating lines are noted without a branch (a block has one, at any of its
  // lines), and looked at once the body is passed.
  std::int64_t rated = 0;
  std::int64_t rated_line = 0;
  std::size_t rated_start = 0;
  std::size_t rated_end = 0;
  const auto body_line = [&](std::size_t start, std::size_t end, std::int64_t j) {
    const bool is_rated = IsRawRatingLine(bytes, start);
    rated += is_rated;
    rated_line = is_rated ? j : rated_line;
    rated_start = is_rated ? start : rated_start;
    rated_end = is_rated ? end : rated_end;
  };
  RawBlockWalk walk = StartRawBlockWalk(raw, last_line);
  std::optional<MatchEntry> found;
  WalkRawBlocks(walk, bytes, passed, body_line, [&](const RawBlock& block) {
    if (block.cut && first_cut == 0) first_cut = block.opener;
    if (rated == 0) return true;
    StarRating stars = 0;
    // Notes the rating of line k, from `from` to its CR at `to`, and tells whether it
    // meets the criteria.
    const auto look = [&](std::size_t from, std::size_t to, std::int64_t k) {
      const unsigned char* const rating = bytes + from + kRatingPrefix.size();
      const std::size_t size = to - from - kRatingPrefix.size();
      if (note && first_unwritten == 0 && !RawRatingReadsAsWritten(rating, size)) {
        first_unwritten = k;
      }
      return RawRatingMeets(rating, size, criteria, least, stars);
    };
    std::int64_t j = 0;
    if (rated == 1) {
      if (look(rated_start, rated_end, rated_line)) j = rated_line;
    } else {
      // More than one: each in turn, the first that meets making the match.
      std::size_t line_start = block.body;
      for (std::int64_t k = block.opener + 1; k <= block.last_line && j == 0; ++k) {
        const std::size_t line_end = PlainLineEnd(raw.line_ends, line_start);
        if (IsRawRatingLine(bytes, line_start) && look(line_start, line_end, k)) j = k;
        line_start = line_end + 2;
      }
    }
    rated = 0;
    if (j == 0) return true;
    scan = MatchScan{BlockWalk{last_line, walk.next_line, first_stray, first_cut},
                     block.opener + 1,
                     block.last_line,
                     j + 1,
                     note,
                     first_unwritten};
    found = EntryOf(card, CardLineViews(card), block.opener + 1, block.last_line, j, stars);
    return false;
  });
  if (found) return found;
  scan = MatchScan{
      BlockWalk{last_line, last_line + 1, first_stray, first_cut}, 1, 0, 1, note, first_unwritten};
  return std::nullopt;
}

}  // namespace

std::optional<MatchEntry> NextMatch(MatchScan& scan, const Card& card,
                                    const SearchCriteria& criteria) {
  if (card.raw.held && card.lines.size() < card.raw.count) {
    // Only a scan at its start walks the bytes; one stopped anywhere else goes on over
    // the views.
    if (scan.next_body_line > scan.last_body_line) {
      if (scan.walk.next_line == 1) return NextRawMatch(scan, card, criteria);
      if (scan.walk.next_line > scan.walk.last_line) return std::nullopt;
    }
    CardLineViews(card);
  }
  const CardLines lines = card.lines;
  const bool raw_views = card.raw.held;
  // The scan's place is kept in locals and stored back on the way out: the compiler
  // cannot tell the scan from the lines it reads, and would store it after every line.
  BlockWalk walk = scan.walk;
  std::int64_t first = scan.first_body_line;
  std::int64_t last = scan.last_body_line;
  std::int64_t j = scan.next_body_line;
  const bool note_ratings = scan.note_ratings;
  std::int64_t first_unwritten = scan.first_unwritten_rating;
  // A rating text too short to spell a rating that could meet the criteria is not read.
  const StarRating least = LeastMagnitudeToMeet(criteria);
  for (;;) {
    for (; j <= last; ++j) {
      const std::string_view line = lines[static_cast<std::size_t>(j - 1)];
      if (!IsRatingLine(line)) continue;
      const std::string_view rating = line.substr(kRatingPrefix.size());
      // The views of a card in the raw form stand in its block, whose CR LFs and zeros
      // follow every line: eight bytes can be read from any of them.
      const auto* const rating_bytes = reinterpret_cast<const unsigned char*>(rating.data());
      if (note_ratings && first_unwritten == 0 &&
          !(raw_views ? RawRatingReadsAsWritten(rating_bytes, rating.size())
                      : ReadsAsWritten(rating))) {
        first_unwritten = j;
      }
      if (LargestRatingOfLength(rating.size()) < least) continue;
      const StarRating stars =
          raw_views ? RawRatingValue(rating_bytes, rating.size()) : ParseRating(rating);
      if (!RatingMeets(criteria, stars)) continue;
      scan = MatchScan{walk, first, last, j + 1, note_ratings, first_unwritten};
      return EntryOf(card, lines, first, last, j, stars);
    }
    const std::optional<CardBlock> block = NextBlock(walk, lines);
    if (!block) {
      scan = MatchScan{walk, first, last, j, note_ratings, first_unwritten};
      return std::nullopt;
    }
    first = block->first_line;
    last = block->last_line;
    j = block->first_line;
  }
}

namespace {

// Where the plain line beginning at `start` ends.
inline std::size_t RawLineEnd(const unsigned char* bytes, const std::uint64_t* line_ends,
                              std::size_t start) {
  // A CR in a plain line is its end; an empty line has its LF after its CR.
  return bytes[start + 1] == '\r' ? start + 1 : PlainLineEnd(line_ends, start);
}

// RawBlockLength of the plain line beginning at `start`, the usual count of one digit
// told inline.
[[gnu::always_inline]] inline std::int64_t RawBlockLengthAt(const unsigned char* bytes,
                                                            const std::uint64_t* line_ends,
                                                            std::size_t start) {
  const unsigned char first = bytes[start];
  if (first - unsigned{'0'} <= 9 && bytes[start + 1] == '\r') {
    return first == '0' ? 0 : first - '0' + 1;
  }
  return RawBlockLength(bytes, start, PlainLineEnd(line_ends, start));
}

// Writes where the lines of the bits of `looked_at` begin, the word's bit 0 standing for
// byte `base`, to `out` on, in order; returns how many. Four are written whatever the
// number: with one or two to a word, a branch on how many there are would be guessed
// wrong at nearly every word.
struct PortableStarts {
  std::size_t operator()(std::uint64_t looked_at, std::uint32_t base, std::uint32_t* out) const {
    const auto found = static_cast<std::size_t>(std::popcount(looked_at));
    for (std::size_t n = 0; n < 4; ++n) {
      out[n] = base + static_cast<std::uint32_t>(std::countr_zero(looked_at));
      looked_at &= looked_at - 1;
    }
    for (std::size_t n = 4; n < found; ++n) {
      out[n] = base + static_cast<std::uint32_t>(std::countr_zero(looked_at));
      looked_at &= looked_at - 1;
    }
    return found;
  }
};

#if defined(STARSIFT_BIT_INSTRUCTIONS)
#define STARSIFT_MACHINE_TARGET "popcnt,bmi,avx512f,avx512bw,avx512vbmi,avx512vbmi2"

// PortableStarts by the processor's compress of bytes, sixteen at a time.
struct MachineStarts {
  [[gnu::target(STARSIFT_MACHINE_TARGET)]] std::size_t operator()(std::uint64_t looked_at,
                                                                  std::uint32_t base,
                                                                  std::uint32_t* out) const {
    const __m512i bits = _mm512_set_epi8(
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
        40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
        17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i at = _mm512_maskz_compress_epi8(looked_at, bits);
    const __m512i from = _mm512_set1_epi32(static_cast<int>(base));
    // Byte k of the compressed bytes to byte 4k, zeros to the bytes between: sixteen of
    // them made 32 bits wide.
    constexpr __mmask64 kEveryFourth = 0x1111111111111111;
    const __m512i first = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    _mm512_storeu_si512(
        out, _mm512_add_epi32(_mm512_maskz_permutexvar_epi8(kEveryFourth, first, at), from));
    const auto found = static_cast<std::size_t>(_mm_popcnt_u64(looked_at));
    if (found > 16) [[unlikely]] {
      const __m512i next = _mm512_add_epi32(first, _mm512_set1_epi32(16));
      _mm512_storeu_si512(
          out + 16, _mm512_add_epi32(_mm512_maskz_permutexvar_epi8(kEveryFourth, next, at), from));
    }
    return found;
  }
};
#endif

// The lines of part of a run that can matter (CountQuietCardsIn), in order.
struct RunLines {
  static constexpr std::size_t kWords = 16;
  std::size_t first_word = 0;
  // Each word's line ends that are the run's, and how many of the run's lines end
  // before the word.
  std::uint64_t ends[kWords];
  std::int64_t ended_before[kWords];
  // Where the lines begin: one at every second byte at most, and sixteen more written.
  std::uint32_t starts[kWords * 32 + 16];
  std::size_t count = 0;

  // The number of the line that begins at `start`, one of starts, the run's first line
  // being line 1.
  std::int64_t LineAt(std::size_t start) const {
    const std::size_t word = start / 64 - first_word;
    return 1 + ended_before[word] +
           std::popcount(ends[word] & ((std::uint64_t{1} << (start % 64)) - 1));
  }
};

// CountQuietCards by the lines of the run that can matter, which are found by their bits:
// those that begin with a byte up to '9' (a count line, or a line that may open a block:
// RawBlockLength) and those whose seventh byte is a colon (a line that may be a rating
// line). Every other line opens no block and is no rating line: outside a block it is
// passed over, inside one it is a body line that no one looks at. The lines are found
// RunLines::kWords words at a time (`starts` writing where they begin), and then looked
// at in order.
template <typename Starts>
[[gnu::always_inline]] inline QuietCards CountQuietCardsIn(const PlainCardRun& run,
                                                           const SearchCriteria& criteria,
                                                           bool note, Starts starts) {
  QuietCards quiet{0, run.start, 0};
  if (run.most <= 0 || run.start >= run.end) return quiet;
  const unsigned char* const bytes = run.origin;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  std::int64_t cards = 0;
  bool in_card = false;         // whether a card is open: its count line met, its end not
  std::int64_t count_line = 1;  // the line of the next card's count line, once none is open
  std::int64_t last_line = 0;   // the open card's last line
  std::int64_t next_line = 0;   // the open card's first line outside every block
  const std::size_t first_word = run.start / 64;
  const std::size_t last_word = (run.end - 1) / 64;
  std::uint64_t previous_ends = 0;
  std::int64_t ended = 0;  // the lines of the run that end before the word
  RunLines lines;
  for (std::size_t part = first_word; part <= last_word; part += RunLines::kWords) {
    lines.first_word = part;
    lines.count = 0;
    const std::size_t words = std::min(RunLines::kWords, last_word + 1 - part);
    for (std::size_t k = 0; k < words; ++k) {
      const std::size_t word = part + k;
      std::uint64_t ends = run.line_ends[word];
      std::uint64_t begins = (ends << 2) | (previous_ends >> 62);
      if (word == first_word) {
        // The run begins at a line start; the CRs before it are not the run's.
        ends &= ~std::uint64_t{0} << (run.start % 64);
        begins = (ends << 2) | (std::uint64_t{1} << (run.start % 64));
      }
      if (word == last_word) begins &= ~std::uint64_t{0} >> (63 - (run.end - 1) % 64);
      // A rating line's colon is its seventh byte, in this word or the next; no plain
      // line of the run has its colon past the run's last word.
      const std::uint64_t next_colons = word < last_word ? run.colons[word + 1] : 0;
      const std::uint64_t looked_at =
          begins & (run.up_to_nine[word] | (run.colons[word] >> 6) | (next_colons << 58));
      lines.ends[k] = ends;
      lines.ended_before[k] = ended;
      ended += std::popcount(ends);
      previous_ends = ends;
      lines.count +=
          starts(looked_at, static_cast<std::uint32_t>(word * 64), lines.starts + lines.count);
    }
    for (std::size_t k = 0; k < lines.count; ++k) {
      const std::size_t start = lines.starts[k];
      const std::int64_t i = lines.LineAt(start);
      if (in_card && i > last_line) in_card = false;
      if (!in_card) {
        // The next card's count line, which a plain count begins with a digit: the card
        // before it is passed over, and this one is begun.
        if (i != count_line) return quiet;
        quiet = QuietCards{cards, start, i - 1};
        std::size_t count = 0;
        if (cards == run.most ||
            !ReadPlainCount(std::string_view(reinterpret_cast<const char*>(bytes + start),
                                             RawLineEnd(bytes, run.line_ends, start) - start),
                            count)) {
          return quiet;
        }
        ++cards;
        in_card = true;
        last_line = i + static_cast<std::int64_t>(count);
        next_line = i + 1;
        count_line = last_line + 1;
        continue;
      }
      if (bytes[start] <= '9') {
        if (i < next_line) continue;  // a body line
        const std::int64_t length = RawBlockLengthAt(bytes, run.line_ends, start);
        if (length <= 0) continue;
        if (note && length > last_line - i) return quiet;  // a block cut short
        next_line = i + length + 1;
        continue;
      }
      if (!IsRawRatingLine(bytes, start)) continue;
      if (i >= next_line) {
        if (note) return quiet;  // a rating line outside every block
        continue;
      }
      const unsigned char* const rating = bytes + start + kRatingPrefix.size();
      const std::size_t size = PlainLineEnd(run.line_ends, start) - start - kRatingPrefix.size();
      if (note && !RawRatingReadsAsWritten(rating, size)) return quiet;
      StarRating stars = 0;
      if (RawRatingMeets(rating, size, criteria, least, stars)) return quiet;
    }
  }
  // A card whose last line is the run's last, the last card of its file most often,
  // ends where the run does.
  if (in_card && ended == last_line) quiet = QuietCards{cards, run.end, last_line};
  return quiet;
}

#if defined(STARSIFT_BIT_INSTRUCTIONS)
// CountQuietCardsIn with the processor's own count of bits and compress of bytes, where
// it has them.
[[gnu::target(STARSIFT_MACHINE_TARGET)]] QuietCards CountQuietCardsByMachine(
    const PlainCardRun& run, const SearchCriteria& criteria, bool note) {
  return CountQuietCardsIn(run, criteria, note, MachineStarts{});
}

// CountQuietCardsIn with the processor's own count of bits alone.
[[gnu::target("popcnt,bmi")]] QuietCards CountQuietCardsByBitCount(const PlainCardRun& run,
                                                                   const SearchCriteria& criteria,
                                                                   bool note) {
  return CountQuietCardsIn(run, criteria, note, PortableStarts{});
}

// Which of them the processor can run: 2 both, 1 the count of bits alone, 0 neither.
int BitInstructions() {
  static const int which = !(__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi")) ? 0
                           : __builtin_cpu_supports("avx512bw") &&
                                   __builtin_cpu_supports("avx512vbmi") &&
                                   __builtin_cpu_supports("avx512vbmi2")
                               ? 2
                               : 1;
  return which;
}
#endif

}  // namespace

QuietCards CountQuietCards(const PlainCardRun& run, const SearchCriteria& criteria, bool note) {
#if defined(STARSIFT_BIT_INSTRUCTIONS)
  switch (BitInstructions()) {
    case 2:
      return CountQuietCardsByMachine(run, criteria, note);
    case 1:
      return CountQuietCardsByBitCount(run, criteria, note);
    default:
      break;
  }
#endif
  return CountQuietCardsIn(run, criteria, note, PortableStarts{});
}

void MeasureRawMatches(const Card& card, const SearchCriteria& criteria,
                       std::vector<MatchBodySize>& sizes) {
  sizes.clear();
  const RawCardLines& raw = card.raw;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  if (!AnyRatingMeets(raw, criteria, least)) return;
  const unsigned char* const bytes = raw.origin;
  // Each body measured as it is passed, and its size given once for every rating line
  // of it that meets the criteria.
  MatchBodySize size;
  std::size_t matches = 0;
  const auto body_line = [&](std::size_t start, std::size_t end, std::int64_t) {
    const std::size_t length = end - start;
    size.listed += length != 0 ? 1 : 0;
    size.longest = std::max(size.longest, length);
    StarRating stars = 0;
    if (IsRawRatingLine(bytes, start) &&
        RawRatingLineMeets(bytes, start, end, criteria, least, stars)) {
      ++matches;
    }
  };
  RawBlockWalk walk = StartRawBlockWalk(raw, RawLastLine(card));
  WalkRawBlocks(
      walk, bytes, [](std::size_t, std::int64_t) {}, body_line,
      [&](const RawBlock&) {
        sizes.insert(sizes.end(), matches, size);
        size = MatchBodySize{};
        matches = 0;
        return true;
      });
}
