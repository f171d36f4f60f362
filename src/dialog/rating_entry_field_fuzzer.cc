// The rating field driven by arbitrary keys, checked against a model of the field: the
// text after every key, the tones, and the check on Enter, which the model makes from
// the rules for the two forms (star notation in its exact written form, or a number that
// is a whole multiple of a quarter) rather than the way the field computes it.
//
// Input: byte 0 picks the text the field starts with; every further byte is one key
// (13 Enter, 8 Backspace, 0 an extended key whose scan code is the next byte). The field
// runs again on what it returned for as long as keys are left.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/rating_entry_field.h"
#include "rating/star_rating.h"

namespace {

constexpr std::string_view kAccepted = ".DU/ *-0123456789";
constexpr const char* kStartTexts[] = {"DUD", "", "**1/2", "1234567890", "*********4", "-"};
constexpr int kRow = 7;
constexpr int kColumn = 53;

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

// The check on Enter; a star-form text gets its fraction blank when it still fits.
bool ModelPasses(std::string& text) {
  if (text.empty()) return false;
  if (text.find('*') != std::string::npos) {
    const std::string spaced = InsertFractionSpace(text);
    if (spaced.size() > static_cast<std::size_t>(kRatingFieldWidth)) return false;
    text = spaced;
    return FormatRating(ParseRating(text)) == text;
  }
  const double value = NumericValue(text);
  return static_cast<double>(ParseRating(FormatRating(ToSingle(value)))) == value;
}

struct ModelField {
  std::string text;
  int tones = 0;
  bool accepted = false;
  bool left = false;  // Esc: the field ends without a text

  void Key(const std::string& key) {
    if (key == "\x1b") {
      left = true;
    } else if (key == "\b") {
      if (text.empty()) {
        ++tones;
      } else {
        text.pop_back();
      }
    } else if (key.size() == 1 && kAccepted.find(key[0]) != std::string_view::npos) {
      if (text.size() >= static_cast<std::size_t>(kRatingFieldWidth)) {
        ++tones;
      } else {
        text += key;
      }
    } else if (key == "\r") {
      accepted = ModelPasses(text);
      if (!accepted) ++tones;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ScriptReset();
  std::string text = kStartTexts[data[0] % std::size(kStartTexts)];

  // The keys, and the model's run over them: the texts each call should return.
  std::vector<std::string> keys;
  for (std::size_t at = 1; at < size; ++at) {
    if (data[at] == 0 && at + 1 < size) {
      keys.push_back(ExtendedKey(data[++at]));
    } else {
      keys.push_back(std::string(1, static_cast<char>(data[at])));
    }
  }
  for (const std::string& key : keys) ScriptKey(key);

  ModelField model{text};
  std::size_t next_key = 0;
  int tones = 0;
  while (next_key < keys.size()) {
    model = ModelField{text};
    while (next_key < keys.size() && !model.accepted && !model.left) model.Key(keys[next_key++]);
    std::optional<Text> result;
    try {
      result = EditRatingField(text, CellPosition{kRow, kColumn});
    } catch (const ScriptEnded&) {
      if (model.accepted || model.left) Fail("the field did not end", model.text);
      break;
    }
    if (!result && !model.left) Fail("the field was left without Esc", text);
    // After Esc the field shows, and the next run starts from, the text it was given.
    const Text returned = result ? *result : text;
    if (result && !model.accepted) Fail("the field accepted", returned);
    if (model.left) model.text = text;
    if (returned != model.text) Fail("the field returned another text", returned);
    if (ScriptedTones() != tones + model.tones) Fail("the tones differ", returned);
    tones += model.tones;
    model.tones = 0;
    if ((result && returned.empty()) ||
        returned.size() > static_cast<std::size_t>(kRatingFieldWidth)) {
      Fail("the field returned a text it cannot hold", returned);
    }
    const std::string shown = RowText(kRow).substr(kColumn - 1, kRatingFieldWidth);
    if (shown != returned + std::string(kRatingFieldWidth - returned.size(), ' ')) {
      Fail("the accepted text is not shown", returned);
    }
    text = returned;
  }
  return 0;
}
