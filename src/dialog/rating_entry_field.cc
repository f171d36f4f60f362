#include "dialog/rating_entry_field.h"

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "rating/rating_field_text.h"

namespace {

constexpr std::size_t kWidth = kRatingFieldWidth;
constexpr char kCursorMark = '\xDB';  // full block
const Text kEnter = "\r";
const Text kBackspace = "\b";
const Text kEscape = "\x1b";
// The field's keys, for the hint row below the screen (0xFA is the middle dot).
constexpr std::string_view kFieldHints =
    "Enter  accept \xFA Backspace  erase \xFA Esc  leave the field";

bool IsAcceptedCharacter(const Text& key) {
  return key.size() == 1 && IsRatingFieldCharacter(key[0]);
}

}  // namespace

std::optional<Text> EditRatingField(Text text, CellPosition first_cell) {
  const auto [row, column] = first_cell;
  const Text given = text;
  SetColours(kEditingColours);
  ShowKeyHints(kFieldHints);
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
