/*
 * Recognises a criterion by trying "all", then a leading operator, then a ".." range, and gives
 * back either filled criteria or a refusal message. Each rating text goes through FieldRating,
 * whose checks run in a fixed order, so the first one to fail words the message.
 * CriterionRatingTexts splits the argument in the same order without checking the ratings, so a
 * form added to one function has to be added to the other.
 */
#include "app/criterion_argument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/printable_argument.h"
#include "common/numeric_value.h"
#include "common/text.h"
#include "rating/rating_field_text.h"

namespace {

// The boxes an operator ticks.
struct Operator {
  std::string_view symbol;
  bool equal;
  bool less;
  bool greater;
};

// Two-character operators first, so that "<=" is not read as "<" and "=R".
constexpr std::array<Operator, 6> kOperators = {{
    {"<=", true, true, false},
    {">=", true, false, true},
    {"!=", false, true, true},
    {"=", true, false, false},
    {"<", false, true, false},
    {">", false, false, true},
}};

// What the dialog's fields start with.
constexpr std::string_view kSingleFieldStart = "DUD";
constexpr std::string_view kBoundFieldStart = "";

constexpr std::string_view kForms =
    "a criterion is =R, <R, >R, <=R, >=R, !=R, all or R1..R2, such as '>=** 1/2'";

// Trims spaces only: a tab stays in the text and is later refused by the character check. The
// result points into the caller's characters.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The character at the start of `text`: a whole UTF-8 character, or else one byte.
std::string_view FirstCharacter(std::string_view text) {
  // The minimum of one byte keeps the quoted character from being empty when no UTF-8 length is
  // found.
  return text.substr(0, std::max<std::size_t>(Utf8CharacterLength(text), 1));
}

// Whether the number the field text spells is a whole number of quarters whose written
// form is too long for a text: such a rating is refused for its size, not its fraction.
bool TooLargeForARating(const Text& text) {
  const double value = NumericValue(text);
  if (!std::isfinite(value)) return true;
  const double magnitude = std::fabs(value);
  // Scaling by 4 is exact in binary, so 40000.3 is turned away here for its fraction, however
  // large it is.
  if (std::floor(magnitude * 4) != magnitude * 4) return false;
  const double stars = std::floor(magnitude);
  // One character for the minus sign, one per star, and four for a blank and a fraction such as "
  // 1/4". With a limit of 32767, -32766 just fits (1 + 32766), while 32764.25 needs 32768.
  const double written = (value < 0 ? 1 : 0) + stars + (magnitude > stars ? 4 : 0);
  // Compared as doubles because a number such as 1D99 would overflow an integer.
  return written > static_cast<double>(kMaxTextLength);
}

// Each phrase continues a sentence that FieldRating has begun with the field's name and the quoted
// text.
std::string_view VerdictReason(FieldVerdict verdict) {
  switch (verdict) {
    case FieldVerdict::kEmpty:
      return "is empty";
    case FieldVerdict::kTooLongWithBlank:
      return "would not fit the 10 characters of a rating field with the blank before its "
             "fraction";
    case FieldVerdict::kNotWrittenForm:
      return "is not written as a rating is (one * per star, then ' 1/4', ' 1/2' or ' 3/4', "
             "'-' first below zero)";
    case FieldVerdict::kNotWholeQuarter:
      return "is not a number of stars in whole quarters (such as 2.5 or -.75)";
    case FieldVerdict::kAccepted:
      break;
  }
  return {};
}

// The rating one field would accept for `text`, or why it would not.
std::variant<StarRating, CriterionRefusal> FieldRating(std::string_view text,
                                                       std::string_view which) {
  const std::string shown = QuotedArgument(text);
  auto refuse = [&](std::string_view why) {
    return CriterionRefusal{std::string(which) + " " + shown + " " + std::string(why)};
  };
  // Runs before the length check, so a long text with a bad character is refused for that
  // character.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsRatingFieldCharacter(text[i])) {
      return refuse("holds " + QuotedArgument(FirstCharacter(text.substr(i))) +
                    ", which a rating field does not take (only D U / . * - 0-9 and blank)");
    }
  }
  if (text.size() > static_cast<std::size_t>(kRatingFieldWidth)) {
    return refuse("is longer than the 10 characters of a rating field");
  }
  Text field(text);
  const FieldVerdict verdict = CheckFieldText(field);
  // Asked only after this verdict, because 32768 gets it too although it is a whole number.
  if (verdict == FieldVerdict::kNotWholeQuarter && TooLargeForARating(field)) {
    return refuse("is too large: written in stars it would take more than " +
                  std::to_string(kMaxTextLength) + " characters");
  }
  if (verdict != FieldVerdict::kAccepted) return refuse(VerdictReason(verdict));
  return RatingFromFieldText(field);
}

}  // namespace

std::variant<SearchCriteria, CriterionRefusal> ParseCriterionArgument(std::string_view argument) {
  const std::string_view criterion = TrimBlanks(argument);
  if (criterion.empty()) return CriterionRefusal{"the criterion is empty: " + std::string(kForms)};

  if (criterion == "all") {
    SearchCriteria criteria;
    criteria.mode = DeriveSearchMode(true, true, true);
    criteria.rating = RatingFromFieldText(Text(kSingleFieldStart));
    criteria.low = criteria.high = RatingFromFieldText(Text(kBoundFieldStart));
    return criteria;
  }

  for (const Operator& op : kOperators) {
    // The first matching symbol settles the form: "<>*" is "<" with the rating ">*", and is
    // refused for its '>'.
    if (!criterion.starts_with(op.symbol)) continue;
    auto rating = FieldRating(TrimBlanks(criterion.substr(op.symbol.size())), "the rating");
    if (auto* refusal = std::get_if<CriterionRefusal>(&rating)) return std::move(*refusal);
    SearchCriteria criteria;
    criteria.mode = DeriveSearchMode(op.equal, op.less, op.greater);
    criteria.rating = std::get<StarRating>(rating);
    criteria.low = criteria.high = RatingFromFieldText(Text(kBoundFieldStart));
    return criteria;
  }

  // Splits at the first "..", so "1...75" gives "1" and ".75", and "*..**..***" leaves "**..***"
  // as the high bound.
  if (const auto dots = criterion.find(".."); dots != std::string_view::npos) {
    auto low = FieldRating(TrimBlanks(criterion.substr(0, dots)), "the low bound");
    if (auto* refusal = std::get_if<CriterionRefusal>(&low)) return std::move(*refusal);
    auto high = FieldRating(TrimBlanks(criterion.substr(dots + 2)), "the high bound");
    if (auto* refusal = std::get_if<CriterionRefusal>(&high)) return std::move(*refusal);
    SearchCriteria criteria;
    criteria.mode = SearchMode::Between;
    criteria.rating = RatingFromFieldText(Text(kSingleFieldStart));
    // The order of the bounds is not checked here; a low bound above the high one is still
    // accepted.
    criteria.low = std::get<StarRating>(low);
    criteria.high = std::get<StarRating>(high);
    return criteria;
  }

  return CriterionRefusal{"the criterion " + QuotedArgument(criterion) +
                          " has no comparison: " + std::string(kForms)};
}

// The views point into `argument`, so its characters must outlive the result.
std::vector<std::string_view> CriterionRatingTexts(std::string_view argument) {
  const std::string_view criterion = TrimBlanks(argument);
  const auto trim_end = [](std::string_view text) {
    // For a blank text the search gives npos, and adding 1 wraps to 0, which leaves an empty view.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  if (criterion.empty() || criterion == "all") return {};
  for (const Operator& op : kOperators) {
    if (criterion.starts_with(op.symbol)) return {trim_end(criterion.substr(op.symbol.size()))};
  }
  if (const auto dots = criterion.find(".."); dots != std::string_view::npos) {
    return {trim_end(criterion.substr(0, dots)), trim_end(criterion.substr(dots + 2))};
  }
  return {};
}
