// The rating field's key step driven by arbitrary keys, checked against a model of the
// field: the text and the outcome after every key, and the check on Enter, which the
// model makes from the rules for the two forms (star notation in its exact written
// form, or a number that is a whole multiple of a quarter) rather than the way the field
// computes it. Each text is drawn in the look the dialog gives it.
//
// Input: byte 0 picks the text the field starts with; every further byte is one key
// (13 Enter, 8 Backspace, 27 Esc, 0 an extended key whose scan code is the next byte).
// After Enter is accepted the field is edited again from the accepted text, after Esc
// from the text it had before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/rating_entry_field.h"
#include "rating/star_rating.h"

namespace {

constexpr std::string_view kAccepted = ".DU/ *-0123456789";
constexpr const char* kStartTexts[] = {"DUD", "", "**1/2", "1234567890", "*********4", "-"};
constexpr std::size_t kWidth = kRatingFieldWidth;
constexpr CellPosition kCell{7, 53};

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

// The check on Enter; a star-form text gets its fraction blank when it still fits.
bool ModelPasses(std::string& text) {
  if (text.empty()) return false;
  if (text.find('*') != std::string::npos) {
    const std::string spaced = InsertFractionSpace(text);
    if (spaced.size() > kWidth) return false;
    text = spaced;
    return FormatRating(ParseRating(text)) == text;
  }
  const double value = NumericValue(text);
  return static_cast<double>(ParseRating(FormatRating(ToSingle(value)))) == value;
}

// What the model says a key does to `text`.
FieldOutcome ModelKey(std::string& text, const std::string& key) {
  if (key == "\x1b") return FieldOutcome::kLeft;
  if (key == "\b") {
    if (text.empty()) return FieldOutcome::kRefused;
    text.pop_back();
  } else if (key.size() == 1 && kAccepted.find(key[0]) != std::string_view::npos) {
    if (text.size() >= kWidth) return FieldOutcome::kRefused;
    text += key;
  } else if (key == "\r") {
    return ModelPasses(text) ? FieldOutcome::kAccepted : FieldOutcome::kRefused;
  }
  return FieldOutcome::kEditing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ScriptReset();
  std::string given = kStartTexts[data[0] % std::size(kStartTexts)];
  std::string text = given;
  std::string model = given;
  for (std::size_t at = 1; at < size; ++at) {
    const std::string key = data[at] == 0 && at + 1 < size
                                ? ExtendedKey(data[++at])
                                : std::string(1, static_cast<char>(data[at]));
    const FieldOutcome expected = ModelKey(model, key);
    FieldStep step = ActOnFieldKey(text, key);
    if (step.outcome != expected) Fail("the key ended otherwise", step.text);
    if (step.text != model) Fail("the key left another text", step.text);
    if (step.text.size() > kWidth) Fail("the field holds a text it cannot show", step.text);
    if (step.outcome == FieldOutcome::kAccepted && step.text.empty()) {
      Fail("the field accepted an empty text", step.text);
    }

    if (step.outcome == FieldOutcome::kLeft) step.text = given;
    const bool at_rest =
        step.outcome == FieldOutcome::kAccepted || step.outcome == FieldOutcome::kLeft;
    DrawRatingField(step.text, kCell, at_rest ? FieldLook::kAtRest : FieldLook::kEditing);
    std::string shown = step.text;
    if (!at_rest && shown.size() < kWidth) shown += '\xDB';
    shown.resize(kWidth, ' ');
    if (RowText(kCell.row).substr(kCell.column - 1, kWidth) != shown) {
      Fail("the field shows another text", step.text);
    }

    text = model = step.text;
    if (at_rest) given = step.text;
  }
  return 0;
}
