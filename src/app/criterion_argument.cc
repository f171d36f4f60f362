#include "app/criterion_argument.h"

#include <array>
#include <optional>

#include "app/printable_argument.h"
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

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string ShownCharacter(char c) {
  if (static_cast<unsigned char>(c) >= 0x80) return "a character outside ASCII";
  return QuotedArgument(std::string_view(&c, 1));
}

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
  for (const char c : text) {
    if (!IsRatingFieldCharacter(c)) {
      return refuse("holds " + ShownCharacter(c) +
                    ", which a rating field does not take (only D U / . * - 0-9 and blank)");
    }
  }
  if (text.size() > static_cast<std::size_t>(kRatingFieldWidth)) {
    return refuse("is longer than the 10 characters of a rating field");
  }
  Text field(text);
  const FieldVerdict verdict = CheckFieldText(field);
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
    if (!criterion.starts_with(op.symbol)) continue;
    auto rating = FieldRating(TrimBlanks(criterion.substr(op.symbol.size())), "the rating");
    if (auto* refusal = std::get_if<CriterionRefusal>(&rating)) return std::move(*refusal);
    SearchCriteria criteria;
    criteria.mode = DeriveSearchMode(op.equal, op.less, op.greater);
    criteria.rating = std::get<StarRating>(rating);
    criteria.low = criteria.high = RatingFromFieldText(Text(kBoundFieldStart));
    return criteria;
  }

  if (const auto dots = criterion.find(".."); dots != std::string_view::npos) {
    auto low = FieldRating(TrimBlanks(criterion.substr(0, dots)), "the low bound");
    if (auto* refusal = std::get_if<CriterionRefusal>(&low)) return std::move(*refusal);
    auto high = FieldRating(TrimBlanks(criterion.substr(dots + 2)), "the high bound");
    if (auto* refusal = std::get_if<CriterionRefusal>(&high)) return std::move(*refusal);
    SearchCriteria criteria;
    criteria.mode = SearchMode::Between;
    criteria.rating = RatingFromFieldText(Text(kSingleFieldStart));
    criteria.low = std::get<StarRating>(low);
    criteria.high = std::get<StarRating>(high);
    return criteria;
  }

  return CriterionRefusal{"the criterion " + QuotedArgument(criterion) +
                          " has no comparison: " + std::string(kForms)};
}
