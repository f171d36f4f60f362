// Tests on the bytes of the lines of cards that stand plain in a block (RawCardLines,
// PlainCardRun), shared by the walks over them: the match scan's, and the run of quiet
// cards'. Every such line is followed by at least its CR LF, and its block by zeros, so
// eight bytes can be read from the start of any line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/rounding.h"
#include "rating/search_criteria.h"
#include "rating/star_rating.h"
#include "rating/written_rating.h"
#include "report/card_blocks.h"

// The first eight bytes of a line, read at once: every line of a card in the raw form is
// followed by at least its CR LF, and its file's block by zeros.
inline std::uint64_t FirstEight(const unsigned char* line) {
  std::uint64_t bytes;
  std::memcpy(&bytes, line, sizeof bytes);
  return bytes;
}

// Whether the `length` bytes from `at`, which eight bytes may be read from, are a written
// form of up to nine bytes, the usual rating (its value then in `value`): looked up
// rather than read.
inline bool RawShortWrittenRatingValue(const unsigned char* at, std::size_t length,
                                       StarRating& value) {
  if (length <= 8) return ShortWrittenRatingValue(FirstEight(at), length, value);
  return length == 9 && NineByteWrittenRatingValue(at[0], FirstEight(at + 1), value);
}

// ParseRating of the `length` bytes from `at`, which eight bytes may be read from (a
// rating of a card in the raw form, or a view of one).
inline StarRating RawRatingValue(const unsigned char* at, std::size_t length) {
  StarRating value = 0;
  if (RawShortWrittenRatingValue(at, length, value)) return value;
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
  StarRating value = 0;
  if (length <= 9) return RawShortWrittenRatingValue(at, length, value);
  return ReadsAsWritten(std::string_view(reinterpret_cast<const char*>(at), length));
}

// The length of the body of the block that the line from `start` to its CR at `end`
// opens, as NextBlock counts it; 0 or less when it opens none. Inline whatever the
// compiler would choose: both walks ask it of every line that may open a block, nearly
// always a count of one digit.
[[gnu::always_inline]] inline std::int64_t RawBlockLength(const unsigned char* bytes,
                                                          std::size_t start, std::size_t end) {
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
