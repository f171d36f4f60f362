#include "report/quiet_cards.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define STARSIFT_BIT_INSTRUCTIONS 1
#endif

#include "rating/star_rating.h"
#include "report/raw_card_bytes.h"

namespace {

// Where the plain line beginning at `start` ends.
inline std::size_t RawLineEnd(const unsigned char* bytes, const std::uint64_t* line_ends,
                              std::size_t start) {
  // A CR in a plain line is its end; an empty line has its LF after its CR.
  return bytes[start + 1] == '\r' ? start + 1 : PlainLineEnd(line_ends, start);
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
  // 2 KB of a block at a time: the end of each part ends the look at lines, a loop's end
  // guessed wrong, and in parts of 1 KB about every other card of 600 bytes or so was
  // split over two.
  static constexpr std::size_t kWords = 32;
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
  // Where lines begin is kept in 32 bits, as a block's bytes are far fewer.
  constexpr std::size_t kFarthest = std::numeric_limits<std::uint32_t>::max() - 64;
  if (run.most <= 0 || run.start >= run.end || run.end > kFarthest) return quiet;
  const unsigned char* const bytes = run.origin;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  std::int64_t cards = 0;
  // The last line of the card begun last (0 before the first), after which the next
  // card's count line comes; and that card's first line outside every block.
  std::int64_t last_line = 0;
  std::int64_t next_line = 0;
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
      if (word == last_word) {
        // A run may end before the plain lines do (RunWithoutText): the lines after its
        // end are not its own.
        const std::uint64_t held = ~std::uint64_t{0} >> (63 - (run.end - 1) % 64);
        ends &= held;
        begins &= held;
      }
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
      if (i > last_line) {
        // The next card's count line, which a plain count begins with a digit: the card
        // before it is passed over, and this one is begun.
        if (i != last_line + 1) return quiet;
        quiet = QuietCards{cards, start, i - 1};
        std::size_t count = 0;
        if (cards == run.most ||
            !ReadPlainCount(std::string_view(reinterpret_cast<const char*>(bytes + start),
                                             RawLineEnd(bytes, run.line_ends, start) - start),
                            count)) {
          return quiet;
        }
        ++cards;
        last_line = i + static_cast<std::int64_t>(count);
        next_line = i + 1;
        continue;
      }
      if (bytes[start] <= '9') {
        if (i < next_line) continue;  // a body line
        const std::int64_t length =
            RawBlockLength(bytes, start, RawLineEnd(bytes, run.line_ends, start));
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
      StarRating stars = 0;
      // A rating written as it reads, the usual one, has its value from the look that
      // tells so, and is compared whatever its length.
      if (RawShortWrittenRatingValue(rating, size, stars)) [[likely]] {
        if (RatingMeets(criteria, stars)) return quiet;
        continue;
      }
      if (note && !RawRatingReadsAsWritten(rating, size)) return quiet;
      if (RawRatingMeets(rating, size, criteria, least, stars)) return quiet;
    }
  }
  // A card whose last line is the run's last, the last card of its file most often,
  // ends where the run does.
  if (cards > 0 && ended == last_line) quiet = QuietCards{cards, run.end, last_line};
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

PlainCardRun RunWithoutText(const PlainCardRun& run, std::string_view titles,
                            const FoldedText& text) {
  PlainCardRun cut = run;
  if (run.start >= run.end) return cut;
  const std::string_view lines(reinterpret_cast<const char*>(run.origin) + run.start,
                               run.end - run.start);
  if (const std::size_t found = RunFindFolded(lines, text); found != std::string_view::npos) {
    // The line the text begins in begins after the LF before it: in plain lines every LF
    // ends a line. (A text that begins with an LF begins in the line that LF ends.)
    const std::size_t lf = found == 0 ? std::string_view::npos : lines.rfind('\n', found - 1);
    cut.end = run.start + (lf == std::string_view::npos ? 0 : lf + 1);
  }
  if (const std::size_t found = RunFindFolded(titles, text); found != std::string_view::npos) {
    const auto before =
        std::count(titles.begin(), titles.begin() + static_cast<std::ptrdiff_t>(found), '\n');
    cut.most = std::min<std::int64_t>(cut.most, before);
  }
  return cut;
}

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
