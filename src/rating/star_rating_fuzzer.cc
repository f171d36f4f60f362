// ParseRating, FormatRating and InsertFractionSpace over arbitrary bytes, each checked
// against a literal, step-by-step reading of the notation's rules (the real functions
// take shortcuts for speed), and the round trip between the two directions.
//
// The input is read both as a text and, from its first four bytes, as a float rating.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/text.h"
#include "rating/star_rating.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// The blank goes in front of the last three characters of a text of three or more that
// ends in "2" or "4" and holds no blank.
std::string ReferenceInsertFractionSpace(std::string text) {
  if (text.size() >= 3 && (text.back() == '2' || text.back() == '4') &&
      text.find(' ') == std::string::npos) {
    text.insert(text.size() - 3, " ");
  }
  return text;
}

float ReferenceParseRating(const std::string& given) {
  if (given == "DUD") return 0;
  std::string text = ReferenceInsertFractionSpace(given);
  float sign = 1;
  if (!text.empty() && text[0] == '-') {
    sign = -1;
    text.erase(0, 1);
  }
  if (text == "1/4*") return sign * 0.25f;
  if (text == "1/2*") return sign * 0.5f;
  if (text == "3/4*") return sign * 0.75f;
  float magnitude = 0;
  const std::string_view view = text;
  if (view.ends_with("1/2") || view.ends_with("1/4") || view.ends_with("3/4")) {
    magnitude = view.ends_with("1/2") ? 0.5f : view.ends_with("1/4") ? 0.25f : 0.75f;
    text.erase(text.size() >= 4 ? text.size() - 4 : 0);
  }
  for (std::size_t i = 0; i < text.size(); ++i) magnitude += 1;
  return sign * magnitude;
}

// The written form, for magnitudes whose text fits a text's length.
std::string ReferenceFormatRating(float rating) {
  if (rating == 0) return "DUD";
  std::string text = rating < 0 ? "-" : "";
  const float magnitude = std::fabs(rating);
  const float whole = std::floor(magnitude);
  text.append(static_cast<std::size_t>(whole), '*');
  const float fraction = magnitude - whole;
  if (fraction == 0.75f) text += " 3/4";
  if (fraction == 0.5f) text += " 1/2";
  if (fraction == 0.25f) text += " 1/4";
  return text;
}

// Ratings up to this magnitude are written out in full within a text's length.
constexpr float kWrittenInFull = 30000;

void CheckFormat(float rating, std::string_view why) {
  const std::string written = FormatRating(rating);
  if (written.size() > kMaxTextLength) Fail("FormatRating wrote more than a text holds", why);
  if (std::isnan(rating) || std::fabs(rating) > kWrittenInFull) return;
  if (written != ReferenceFormatRating(rating)) Fail("FormatRating differs", why);
  // Every quarter reads back as itself.
  if (std::floor(rating * 4) == rating * 4 && ParseRating(written) != rating) {
    Fail("FormatRating does not read back", why);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (InsertFractionSpace(text) != ReferenceInsertFractionSpace(text)) {
    Fail("InsertFractionSpace differs", text);
  }
  const float parsed = ParseRating(text);
  const float expected = ReferenceParseRating(text);
  if (!(parsed == expected)) Fail("ParseRating differs", text);
  if (std::fabs(parsed) > LargestRatingOfLength(text.size())) {
    Fail("ParseRating is beyond LargestRatingOfLength", text);
  }
  // What ParseRating reads is always a quarter, and its written form reads back.
  CheckFormat(parsed, text);
  // A text is in written form exactly when writing what it reads gives it back; the
  // written form of what any text reads is itself in written form.
  const std::string rewritten = FormatRating(parsed);
  if (std::fabs(parsed) <= kWrittenInFull && FormatRating(ParseRating(rewritten)) != rewritten) {
    Fail("the written form is not stable", text);
  }

  if (size >= sizeof(float)) {
    float rating;
    std::memcpy(&rating, data, sizeof rating);
    CheckFormat(rating, "float from the first four bytes");
  }
  return 0;
}
