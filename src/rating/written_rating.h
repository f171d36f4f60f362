// Whether a rating text says what it reads as, decided without building the written form:
// the scan asks it of every "Rating: " line it meets.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether the text reads as what it says: it is the written form of the rating it reads
// as (FormatRating(ParseRating(text)) == text), or that form with the blank in front of
// its fraction left out ("**1/2"), which ParseRating puts back (InsertFractionSpace).
// "DUD", "*", "-** 1/4", " 3/4" and "***1/2" do; "**1/3" (five stars), "2 stars", "-",
// "-DUD" and the empty text do not.
bool ReadsAsWritten(std::string_view text);

// ReadsAsWritten for a text of `n` bytes, n at most eight, given as the eight bytes from
// its first on read as one little-endian word (the bytes after it are any). Without a
// branch on the bytes: the scan asks it of ratings of every form in turn, and a branch
// on them is guessed wrong every few lines.
inline bool ShortReadsAsWritten(std::uint64_t eight, std::size_t n) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kStars = 0x2a2a2a2a2a2a2a2a;  // "********"
  const std::uint64_t x = n == 0 ? 0 : eight & (~std::uint64_t{0} >> (64 - 8 * n));
  const bool minus = (x & 0xff) == '-';
  const std::uint64_t y = x >> (minus ? 8 : 0);
  const std::size_t m = n - (minus ? 1 : 0);
  // The bytes past the text are zeros in y, so the run of stars stops at its end.
  const std::uint64_t other = y ^ kStars;
  const std::size_t stars = other == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(other)) / 8;
  const std::size_t rest = m - stars;
  const std::uint64_t tail = stars == 8 ? 0 : y >> (8 * stars);
  // "1/2", "1/4" and "3/4", and each with its blank in front.
  const bool fraction3 = tail == 0x322f31 || tail == 0x342f31 || tail == 0x342f33;
  const bool fraction4 = tail == 0x322f3120 || tail == 0x342f3120 || tail == 0x342f3320;
  return (n == 3 && x == 0x445544) | (rest == 0 && stars > 0) | (rest == 3 && fraction3) |
         (rest == 4 && fraction4);
}
