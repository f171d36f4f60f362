#include "rating/rating_field_text.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "rating/star_rating.h"

namespace {

constexpr std::size_t kWidth = kRatingFieldWidth;

// Star form: `text` holds a "*". Puts the missing fraction blank into `text` when it
// still fits the field, and tells whether the result is a rating's exact written form.
FieldVerdict CheckStarForm(Text& text) {
  Text spaced = InsertFractionSpace(text);
  // A full field ending in a fraction without its blank would grow past the field.
  if (spaced.size() > kWidth) return FieldVerdict::kTooLongWithBlank;
  text = std::move(spaced);
  return FormatRating(ParseRating(text)) == text ? FieldVerdict::kAccepted
                                                 : FieldVerdict::kNotWrittenForm;
}

// Number form: the value must survive the trip through single precision and the written
// form unchanged, so only whole quarters that FormatRating spells out in full pass.
FieldVerdict CheckNumberForm(const Text& text) {
  const double value = NumericValue(text);
  // Beyond this the written form is cut short and never reads back as the value; refusing
  // here also keeps infinities and NaN away from the conversion.
  if (!(std::fabs(value) <= static_cast<double>(kMaxTextLength))) {
    return FieldVerdict::kNotWholeQuarter;
  }
  const StarRating rating = ToSingle(value);
  return static_cast<double>(ParseRating(FormatRating(rating))) == value
             ? FieldVerdict::kAccepted
             : FieldVerdict::kNotWholeQuarter;
}

}  // namespace

bool IsRatingFieldCharacter(char c) {
  return kRatingFieldCharacters.find(c) != std::string_view::npos;
}

FieldVerdict CheckFieldText(Text& text) {
  if (text.empty()) return FieldVerdict::kEmpty;
  if (text.find('*') != Text::npos) return CheckStarForm(text);
  return CheckNumberForm(text);
}

bool FieldTextPasses(Text& text) {
  return CheckFieldText(text) == FieldVerdict::kAccepted;
}

StarRating RatingFromFieldText(Text text) {
  const double value = NumericValue(text);
  if (value != 0) return ToSingle(value);
  if (text.find('*') != Text::npos) return ParseRating(std::move(text));
  return 0;
}
