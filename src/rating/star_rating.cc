#include "rating/star_rating.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/rounding.h"

namespace {

constexpr std::size_t kFractionLength = 3;  // "1/2", "1/4", "3/4"

// Whether InsertFractionSpace would insert its blank.
bool NeedsFractionSpace(std::string_view text) {
  if (text.size() < kFractionLength) return false;
  const char last = text.back();
  if (last != '2' && last != '4') return false;
  // Rating texts are short: a plain loop beats a call to search them.
  for (const char c : text) {
    if (c == ' ') return false;
  }
  return true;
}

// The fraction written with these digits around its stroke ("1/2", "1/4", "3/4"), or 0.
// Looked up rather than tested: the entries' ratings come in every shape in turn, so
// tests of their characters are branches that the processor keeps guessing wrong.
StarRating FractionOf(char numerator, char denominator) {
  static constexpr StarRating kByDigits[3][3] = {
      {0, 0, 0},         // a numerator other than 1 or 3
      {0, 0.5f, 0.25f},  // 1 over something else, over 2, over 4
      {0, 0, 0.75f},     // 3 over ...
  };
  const int over = static_cast<int>(denominator == '2') | static_cast<int>(denominator == '4') << 1;
  const int above = static_cast<int>(numerator == '1') | static_cast<int>(numerator == '3') << 1;
  return kByDigits[above][over];
}

// Reads any text as a rating, whatever its shape. Each character is looked at once or
// twice, and the blank that InsertFractionSpace would insert is counted rather than
// inserted, since only lengths matter once the sign and the fraction are known.
[[gnu::noinline]] StarRating ParseAnyRating(std::string_view text) {
  const std::size_t n = text.size();
  const char* const p = text.data();
  if (n < kFractionLength) {
    // No fraction and no inserted blank: a sign, and a star per character after it.
    if (n == 0) return 0;
    return p[0] == '-' ? -static_cast<StarRating>(n - 1) : static_cast<StarRating>(n);
  }
  if (n == 3 && p[0] == 'D' && p[1] == 'U' && p[2] == 'D') return 0;
  const char last = p[n - 1];

  // The last three characters are the same with or without the inserted blank.
  // Without a stroke the numerator is taken as none, which makes no fraction.
  const char numerator = static_cast<char>(p[n - 3] & -static_cast<int>(p[n - 2] == '/'));
  const StarRating fraction = FractionOf(numerator, last);
  // The blank goes in when the text ends in 2 or 4 and holds none. A rating's blank
  // nearly always stands in front of its fraction; only without one there is the whole
  // text searched.
  const bool ends_in_digit = (last == '2') | (last == '4');
  const bool longer = n > kFractionLength;
  const bool blank_before_fraction = longer & (p[longer ? n - kFractionLength - 1 : 0] == ' ');
  bool spaced = ends_in_digit & !blank_before_fraction;
  if (spaced) spaced = std::memchr(p, ' ', n) == nullptr;
  // With a blank inserted in front of a three-character text, the blank comes first.
  const bool negative = (p[0] == '-') & !(spaced & (n == kFractionLength));
  const std::size_t sign_length = negative ? 1 : 0;

  // The closed forms, "1/4*", "1/2*" and "3/4*" after the sign, get no blank.
  if ((last == '*') & (n - sign_length == 4) & (p[sign_length + 1] == '/')) {
    const StarRating closed = FractionOf(p[sign_length], p[sign_length + 2]);
    if (closed != 0) return negative ? -closed : closed;
  }

  std::size_t rest = n + (spaced ? 1 : 0) - sign_length;
  // The fraction goes with the one character in front of it (normally the blank). A text
  // ending in a fraction always has four characters after its sign, since it holds a
  // blank in front of the fraction or elsewhere; the guard only keeps that obvious.
  rest -= std::min(rest, kFractionLength + 1) * static_cast<std::size_t>(fraction != 0);
  const StarRating value = fraction + static_cast<StarRating>(rest);
  return negative ? -value : value;
}

}  // namespace

StarRating ParseRating(std::string_view text) {
  // This runs for every rated entry of every card. The usual shapes (four characters or
  // more, a blank in front of a trailing fraction, no closed form) are read here in a few
  // steps, with no branch that depends on the text and no call; any other text is read
  // by ParseAnyRating, to the same value.
  const std::size_t n = text.size();
  const char* const p = text.data();
  if (n <= kFractionLength) return ParseAnyRating(text);
  const char last = p[n - 1];
  const bool negative = p[0] == '-';
  const std::size_t sign_length = negative ? 1 : 0;
  // A text ending in 2 or 4 without a blank in front of its last three characters may
  // get a blank inserted; one of four characters after its sign may be a closed form.
  const bool may_get_blank = ((last == '2') | (last == '4')) & (p[n - kFractionLength - 1] != ' ');
  const bool may_be_closed = (last == '*') & (n - sign_length == 4) & (p[sign_length + 1] == '/');
  if (may_get_blank | may_be_closed) return ParseAnyRating(text);

  const char numerator = static_cast<char>(p[n - 3] & -static_cast<int>(p[n - 2] == '/'));
  const StarRating fraction = FractionOf(numerator, last);
  std::size_t rest = n - sign_length;
  rest -= std::min(rest, kFractionLength + 1) * static_cast<std::size_t>(fraction != 0);
  // A text is far shorter than the largest signed count.
  const StarRating value = fraction + static_cast<StarRating>(static_cast<std::int64_t>(rest));
  // The sign is set as a bit: a test of it would be a branch guessed wrong half the time.
  const auto sign_bit = static_cast<std::uint32_t>(negative) << 31;
  return std::bit_cast<StarRating>(std::bit_cast<std::uint32_t>(value) ^ sign_bit);
}

RatingText FormatRating(StarRating rating) {
  if (rating == 0) return "DUD";

  const bool negative = rating < 0;
  const StarRating magnitude = std::fabs(rating);
  const StarRating whole = std::floor(magnitude);
  // NaN and the infinities leave NaN here, so they get no fraction.
  const StarRating fraction = magnitude - whole;

  // The stars are counted only up to the longest text, so any value, however large,
  // costs at most kMaxTextLength characters; FloorToWhole clamps NaN and infinities.
  const std::int64_t cap = static_cast<std::int64_t>(kMaxTextLength);
  const std::int64_t stars = std::min(FloorToWhole(whole), cap);

  RatingText text;
  text.reserve(static_cast<std::size_t>(stars) + 5);
  if (negative) text += '-';
  text.append(static_cast<std::size_t>(stars), '*');
  if (fraction == 0.75f) {
    text += " 3/4";
  } else if (fraction == 0.5f) {
    text += " 1/2";
  } else if (fraction == 0.25f) {
    text += " 1/4";
  }
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}

Text InsertFractionSpace(Text text) {
  if (!NeedsFractionSpace(text)) return text;
  text.insert(text.size() - kFractionLength, 1, ' ');
  return text;
}
