#include "dialog/rating_entry_field.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "console/console.h"
#include "rating/star_rating.h"

namespace {

constexpr std::size_t kWidth = kRatingFieldWidth;
constexpr char kCursorMark = '\xDB';  // full block
constexpr std::string_view kAcceptedCharacters = ".DU/ *-0123456789";
const Text kEnter = "\r";
const Text kBackspace = "\b";
const Text kEscape = "\x1b";

bool IsAcceptedCharacter(const Text& key) {
  return key.size() == 1 && kAcceptedCharacters.find(key[0]) != std::string_view::npos;
}

// Star form: `text` holds a "*". Puts the missing fraction blank into `text` when it
// still fits the field, and tells whether the result is a rating's exact written form.
bool StarFormPasses(Text& text) {
  Text spaced = InsertFractionSpace(text);
  // A full field ending in a fraction without its blank would grow past the field.
  if (spaced.size() > kWidth) return false;
  text = std::move(spaced);
  return FormatRating(ParseRating(text)) == text;
}

// Number form: the value must survive the trip through single precision and the written
// form unchanged, so only whole quarters that FormatRating spells out in full pass.
bool NumberFormPasses(const Text& text) {
  const double value = NumericValue(text);
  // Beyond this the written form is cut short and never reads back as the value; refusing
  // here also keeps infinities and NaN away from the conversion.
  if (!(std::fabs(value) <= static_cast<double>(kMaxTextLength))) return false;
  const StarRating rating = ToSingle(value);
  return static_cast<double>(ParseRating(FormatRating(rating))) == value;
}

// The check on Enter; a star-form text may gain its fraction blank on the way.
bool FieldTextPasses(Text& text) {
  if (text.empty()) return false;
  if (text.find('*') != Text::npos) return StarFormPasses(text);
  return NumberFormPasses(text);
}

}  // namespace

std::optional<Text> EditRatingField(Text text, CellPosition first_cell) {
  const auto [row, column] = first_cell;
  const Text given = text;
  SetColours(kEditingColours);
  Text key;
  while (key != kEnter) {
    MoveCursor(row, column);
    if (text.size() < kWidth) {
      PrintText(text + kCursorMark);
      PrintLine(Text(kWidth - 1 - text.size(), ' '));
    } else {
      PrintLine(text);
    }

    key = WaitKey();
    if (key == kEscape) {
      DrawRatingField(given, first_cell);
      PrintLine("");
      return std::nullopt;
    }
    if (key == kBackspace) {
      if (text.empty()) {
        RefusalTone();
      } else {
        text.pop_back();
      }
    } else if (IsAcceptedCharacter(key)) {
      if (text.size() >= kWidth) {
        RefusalTone();
      } else {
        text += key;
      }
    } else if (key == kEnter) {
      if (!FieldTextPasses(text)) {
        RefusalTone();
        key.clear();
      }
    }
  }

  DrawRatingField(text, first_cell);
  PrintLine("");
  return text;
}

void DrawRatingField(const Text& text, CellPosition first_cell) {
  MoveCursor(first_cell.row, first_cell.column);
  SetColours(kFieldColours);
  const std::size_t blanks = text.size() < kWidth ? kWidth - text.size() : 0;
  PrintText(text + Text(blanks, ' '));
}
