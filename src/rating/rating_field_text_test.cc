/*
 * Tests the text handling of a rating field at three levels: single characters, the verdict on a
 * whole text, and the rating a text stands for. The verdict cases also pin the side effect of
 * CheckFieldText, which may add the fraction blank to its argument. The conversion test goes
 * further than accepted texts, up to a value too large for a float.
 */
#include "rating/rating_field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RatingFieldTextTest, TakesExactlyTheFieldCharacters) {
  for (int code = 0; code < 256; ++code) {
    // Codes from 128 up become negative where char is signed; they have to be refused as well, as
    // does a lower-case "d".
    const char c = static_cast<char>(code);
    const bool expected = c == '.' || c == 'D' || c == 'U' || c == '/' || c == ' ' || c == '*' ||
                          c == '-' || (c >= '0' && c <= '9');
    EXPECT_EQ(IsRatingFieldCharacter(c), expected) << code;
  }
}

// Each text with the verdict of Enter and the text the field then holds.
TEST(RatingFieldTextTest, VerdictOnEnterAndTheTextKept) {
  struct Case {
    Text typed;
    FieldVerdict verdict;
    Text kept;
  };
  // Refusals come from comparing with the written form: "**1/3" reads as five stars because 1/3 is
  // no known fraction, "--*" reads as -2 and is written "-**", and 2.3 is written "**", which
  // reads back as 2.
  const std::vector<Case> cases = {
      {"", FieldVerdict::kEmpty, ""},
      {"***", FieldVerdict::kAccepted, "***"},
      {"** 1/2", FieldVerdict::kAccepted, "** 1/2"},
      {"**1/2", FieldVerdict::kAccepted, "** 1/2"},  // gains its fraction blank
      {"-* 1/4", FieldVerdict::kAccepted, "-* 1/4"},
      {"**1/3", FieldVerdict::kNotWrittenForm, "**1/3"},
      {"*** ", FieldVerdict::kNotWrittenForm, "*** "},
      {"**  1/2", FieldVerdict::kNotWrittenForm, "**  1/2"},
      {"--*", FieldVerdict::kNotWrittenForm, "--*"},
      // Ten characters that would take an eleventh with the blank: refused as typed.
      {"*******1/2", FieldVerdict::kTooLongWithBlank, "*******1/2"},
      {"****** 1/2", FieldVerdict::kAccepted, "****** 1/2"},
      {"DUD", FieldVerdict::kAccepted, "DUD"},
      {"0", FieldVerdict::kAccepted, "0"},
      {"2.5", FieldVerdict::kAccepted, "2.5"},
      {"-1.25", FieldVerdict::kAccepted, "-1.25"},
      {".75", FieldVerdict::kAccepted, ".75"},
      {"2.3", FieldVerdict::kNotWholeQuarter, "2.3"},
      {"99999", FieldVerdict::kNotWholeQuarter, "99999"},
      {"1D999", FieldVerdict::kNotWholeQuarter, "1D999"},
  };
  for (const Case& test : cases) {
    Text text = test.typed;
    EXPECT_EQ(CheckFieldText(text), test.verdict) << "'" << test.typed << "'";
    EXPECT_EQ(text, test.kept) << "'" << test.typed << "'";
    // A fresh copy, since the first call may have changed its text: "**1/2" has gained its blank
    // by now, and FieldTextPasses must be tried on what was typed.
    Text again = test.typed;
    EXPECT_EQ(FieldTextPasses(again), test.verdict == FieldVerdict::kAccepted);
  }
}

TEST(RatingFieldTextTest, RatingFromFieldText) {
  // A numeric value other than 0 wins, so " 3/4" gives 3 and not 0.75; "** 1/2" has the numeric
  // value 0 and falls through to ParseRating.
  const struct {
    Text text;
    float rating;
  } cases[] = {
      {"2.5", 2.5f}, {"-1", -1},    {"** 1/2", 2.5f}, {" 3/4", 3}, {"***", 3}, {"-* 1/4", -1.25f},
      {" 1/2", 1},   {"1D3", 1000}, {"DUD", 0},       {"", 0},     {"0", 0},   {"0.0", 0},
      {"D", 0},      {"D2", 0},     {"-", 0},         {".", 0},    {" ", 0},   {"/", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RatingFromFieldText(c.text), c.rating) << '"' << c.text << '"';
  }
  // Beyond single precision the value becomes an infinity, never undefined behaviour.
  EXPECT_TRUE(std::isinf(RatingFromFieldText("9D99999999")));
}

}  // namespace
