#include "rating/star_rating.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
StarRating FractionOf(char numerator, char denominator) {
  if (numerator == '1') return denominator == '2' ? 0.5f : denominator == '4' ? 0.25f : 0;
  return numerator == '3' && denominator == '4' ? 0.75f : 0;
}

}  // namespace

StarRating ParseRating(std::string_view text) {
  // This runs for every rated entry of every card, over a handful of characters: each is
  // looked at once or twice, and the blank that InsertFractionSpace would insert is
  // counted rather than inserted, since only lengths matter once the sign and the
  // fraction are known.
  const std::size_t n = text.size();
  const char* const p = text.data();
  if (n == 3 && p[0] == 'D' && p[1] == 'U' && p[2] == 'D') return 0;
  const char last = n > 0 ? p[n - 1] : '\0';

  // The last three characters are the same with or without the inserted blank.
  const StarRating fraction =
      n >= kFractionLength && p[n - 2] == '/' ? FractionOf(p[n - 3], last) : 0;
  // The blank goes in when the text ends in 2 or 4 and holds none; a rating's blank
  // stands near its end, so it is looked for from there.
  bool spaced = n >= kFractionLength && (last == '2' || last == '4');
  for (std::size_t i = n; spaced && i > 0; --i) spaced = p[i - 1] != ' ';
  // With a blank inserted in front of a three-character text, the blank comes first.
  const bool negative = n > 0 && p[0] == '-' && !(spaced && n == 3);
  const StarRating sign = negative ? -1.0f : 1.0f;
  const std::size_t sign_length = negative ? 1 : 0;

  // The closed forms, "1/4*", "1/2*" and "3/4*" after the sign, get no blank.
  if (last == '*' && n - sign_length == 4 && p[sign_length + 1] == '/') {
    const StarRating closed = FractionOf(p[sign_length], p[sign_length + 2]);
    if (closed != 0) return sign * closed;
  }

  std::size_t rest = n + (spaced ? 1 : 0) - sign_length;
  if (fraction != 0) {
    // The fraction goes with the one character in front of it (normally the blank). A
    // text ending in a fraction always has four characters after its sign, since it holds
    // a blank in front of the fraction or elsewhere; the guard only keeps that obvious.
    rest = rest >= kFractionLength + 1 ? rest - (kFractionLength + 1) : 0;
  }
  return sign * (fraction + static_cast<StarRating>(rest));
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
