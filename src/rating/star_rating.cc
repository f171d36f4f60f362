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

// The fraction that a text ends in, or 0 when it ends in none.
StarRating TrailingFraction(std::string_view text) {
  if (text.ends_with("1/4")) return 0.25f;
  if (text.ends_with("1/2")) return 0.5f;
  if (text.ends_with("3/4")) return 0.75f;
  return 0;
}

StarRating ClosedForm(std::string_view text) {
  if (text == "1/4*") return 0.25f;
  if (text == "1/2*") return 0.5f;
  if (text == "3/4*") return 0.75f;
  return 0;
}

}  // namespace

StarRating ParseRating(std::string_view text) {
  if (text == "DUD") return 0;

  // Only lengths matter once the sign and the fraction are known, so the blank that
  // InsertFractionSpace would insert is counted rather than inserted: this runs for
  // every rated entry of every card.
  const std::string_view view = text;
  const bool spaced = NeedsFractionSpace(view);
  // With a blank inserted in front of a three-character text, the blank comes first.
  const bool negative = !view.empty() && view[0] == '-' && !(spaced && view.size() == 3);
  const StarRating sign = negative ? -1.0f : 1.0f;
  const std::size_t sign_length = negative ? 1 : 0;
  std::size_t rest = view.size() + (spaced ? 1 : 0) - sign_length;

  // A text that got a blank holds one, and the closed forms hold none.
  if (!spaced) {
    const StarRating closed = ClosedForm(view.substr(sign_length));
    if (closed != 0) return sign * closed;
  }

  // The last three characters are the same with or without the inserted blank.
  StarRating magnitude = TrailingFraction(view);
  if (magnitude != 0) {
    // The fraction goes with the one character in front of it (normally the blank). A
    // text ending in a fraction always has four characters after its sign, since it holds
    // a blank in front of the fraction or elsewhere; the guard only keeps that obvious.
    rest = rest >= kFractionLength + 1 ? rest - (kFractionLength + 1) : 0;
  }
  magnitude += static_cast<StarRating>(rest);
  return sign * magnitude;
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
