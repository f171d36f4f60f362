#include "app/criterion_notes.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/criterion_argument.h"
#include "app/printable_argument.h"
#include "rating/rating_field_text.h"
#include "rating/star_rating.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number as the field reads it, written as it is read: a sign, then digits with at most
// one point among or before them.
bool IsPlainNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// A number of stars the shortest way: "1", "2.5", and ".5" rather than "0.5".
std::string Decimal(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  std::string text(digits, result.ptr);
  if (text.starts_with("0.")) text.erase(0, 1);
  if (text.starts_with("-0.")) text.erase(1, 1);
  return text;
}

// "(*)", "(DUD)", or for a written form longer than a field "(21 stars)".
std::string WrittenAfter(StarRating rating) {
  const RatingText written = FormatRating(rating);
  if (written.size() <= static_cast<std::size_t>(kRatingFieldWidth)) return "(" + written + ")";
  return "(" + Decimal(rating) + " stars)";
}

// The rating a number with a fraction stands for, "2 1/2" for 2.5, "- 1/2" for -0.5: an
// optional sign, whole stars, and a quarter fraction after them.
std::optional<double> FractionMeant(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text = TrimBlanks(text.substr(1));
  if (text.size() < 3 || text[text.size() - 2] != '/') return std::nullopt;
  const int above = text[text.size() - 3] - '0';
  const int below = text.back() - '0';
  if ((below != 2 && below != 4) || above < 1 || above >= below) return std::nullopt;
  const std::string_view before = text.substr(0, text.size() - 3);
  // "21/2" is no whole number and a fraction: a blank stands between the two.
  if (!before.empty() && before.back() != ' ') return std::nullopt;
  double whole = 0;
  for (const char c : TrimBlanks(before)) {
    if (!IsDigit(c)) return std::nullopt;
    whole = whole * 10 + (c - '0');
  }
  const double value = whole + static_cast<double>(above) / below;
  return negative ? -value : value;
}

// "half a star", "three quarters of a star", "2 1/2 stars", "minus 1 1/4 stars".
std::string InWords(double value) {
  const std::string sign = value < 0 ? "minus " : "";
  const double magnitude = std::fabs(value);
  const double whole = std::floor(magnitude);
  const double quarter = magnitude - whole;
  const char* const fractions[] = {"", "1/4", "1/2", "3/4"};
  const char* const alone[] = {"", "a quarter of a star", "half a star",
                               "three quarters of a star"};
  const auto quarters = static_cast<int>(quarter * 4);
  if (whole == 0) return sign + alone[quarters];
  std::string words = sign + Decimal(whole);
  if (quarters > 0) words += std::string(" ") + fractions[quarters];
  return words + (magnitude == 1 ? " star" : " stars");
}

// The note on one rating text of the criterion, if it is not read as written.
std::optional<std::string> ReadingNote(std::string_view argument, std::string_view written) {
  const std::string_view text = TrimBlanks(written);
  // A star form is taken only when it is the written form of its rating.
  if (text.find('*') != std::string_view::npos || text == "DUD" || IsPlainNumber(text)) {
    return std::nullopt;
  }
  const StarRating rating = RatingFromFieldText(Text(text));
  std::string note = QuotedArgument(argument) + " reads the rating " + QuotedArgument(written) +
                     " as the number " + Decimal(rating) + " " + WrittenAfter(rating);
  if (const auto meant = FractionMeant(text)) {
    return note + "; for " + InWords(*meant) + " write " + Decimal(*meant);
  }
  return note + "; a rating is written in stars (** 1/2) or as a number of stars (2.5)";
}

// The note on bounds that leave no rating between them; ratings go in quarters. A bound
// read otherwise than written has its own note, and then no way of writing them is shown.
std::optional<std::string> BoundsNote(std::string_view argument, const SearchCriteria& criteria,
                                      bool misread) {
  if (criteria.mode != SearchMode::Between || criteria.high - criteria.low > 0.25f) {
    return std::nullopt;
  }
  const std::vector<std::string_view> bounds = CriterionRatingTexts(argument);
  if (bounds.size() != 2) return std::nullopt;
  const std::string note = QuotedArgument(argument) + " leaves no rating strictly between ";
  if (criteria.low > criteria.high) {
    if (misread) return note + "its bounds: the low one comes first";
    const std::string swapped =
        std::string(TrimBlanks(bounds[1])) + ".." + std::string(TrimBlanks(bounds[0]));
    return note + "its bounds: the low one comes first, as in " + QuotedArgument(swapped);
  }
  if (criteria.low == criteria.high) {
    if (misread) return note + "its bounds, which are equal";
    return note + "its bounds, which are equal; for that rating itself write " +
           QuotedArgument("=" + std::string(TrimBlanks(bounds[0])));
  }
  return note + "its bounds, a quarter of a star apart: ratings go in quarters";
}

}  // namespace

std::vector<std::string> CriterionNotes(std::string_view argument, const SearchCriteria& criteria) {
  std::vector<std::string> notes;
  for (const std::string_view written : CriterionRatingTexts(argument)) {
    if (auto note = ReadingNote(argument, written)) notes.push_back(std::move(*note));
  }
  if (auto note = BoundsNote(argument, criteria, !notes.empty())) notes.push_back(std::move(*note));
  return notes;
}
