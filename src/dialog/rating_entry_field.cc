#include "dialog/rating_entry_field.h"

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "dialog/rating_field_check.h"

namespace {

constexpr std::size_t kWidth = kRatingFieldWidth;
constexpr char kCursorMark = '\xDB';  // full block
const Text kEnter = "\r";
const Text kBackspace = "\b";

bool IsAcceptedCharacter(const Text& key) {
  return key.size() == 1 && IsRatingFieldCharacter(key[0]);
}

}  // namespace

Text EditRatingField(Text text, int origin_row, int origin_column, int row_offset,
                     int column_offset) {
  const int row = origin_row + row_offset;
  const int column = origin_column + column_offset;
  SetColours(15, 7);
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

  MoveCursor(row, column);
  SetColours(0, 7);
  const std::size_t blanks = text.size() < kWidth ? kWidth - text.size() : 0;
  PrintLine(text + Text(blanks, ' '));
  return text;
}
