/*
 * Applies one key at a time to a rating field's text and paints it, holding no state: the caller
 * passes each returned text in with the next key.
 */
#include "dialog/rating_entry_field.h"

#include <cstddef>
#include <utility>

#include "console/console.h"

namespace {

constexpr std::size_t kWidth = kRatingFieldWidth;
constexpr char kCursorMark = '\xDB';  // full block
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kBackspace = "\b";
constexpr std::string_view kEscape = "\x1b";

bool IsAcceptedCharacter(std::string_view key) {
  // The size test comes first because an empty key has no first character.
  return key.size() == 1 && IsRatingFieldCharacter(key[0]);
}

}  // namespace

FieldStep ActOnFieldKey(Text text, std::string_view key) {
  if (key == kEscape) return {std::move(text), FieldOutcome::kLeft};
  if (key == kBackspace) {
    if (text.empty()) return {std::move(text), FieldOutcome::kRefused};
    text.pop_back();
  } else if (IsAcceptedCharacter(key)) {
    if (text.size() >= kWidth) return {std::move(text), FieldOutcome::kRefused};
    text += key;
  } else if (key == kEnter) {
    // Runs before the return because it may add a blank ("*12" becomes " *12"); within the braces,
    // the move would come first.
    const bool passes = FieldTextPasses(text);
    return {std::move(text), passes ? FieldOutcome::kAccepted : FieldOutcome::kRefused};
  }
  return {std::move(text), FieldOutcome::kEditing};
}

void DrawRatingField(const Text& text, CellPosition first_cell, FieldLook look) {
  MoveCursor(first_cell.row, first_cell.column);
  Text shown = text;
  if (look == FieldLook::kEditing && shown.size() < kWidth) shown += kCursorMark;
  // "DUD" being edited gets the mark and six blanks, overwriting any longer text drawn before.
  if (shown.size() < kWidth) shown.append(kWidth - shown.size(), ' ');
  SetColours(look == FieldLook::kEditing ? kEditingColours : kFieldColours);
  PrintText(shown);
}
