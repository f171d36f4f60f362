/*
 * Checks NumericValue on ordinary, broken and extreme texts, each case calling it afresh with no
 * state shared between tests. The first table reaches each of its routes: the quick digit loop,
 * the early 0 for a letter, the radix reading, the short whole number and strtod.
 */
#include "common/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Case {
  std::string text;
  double value;
};

TEST(NumericValueTest, ReadsTheNumberATextBeginsWith) {
  // "-000000000000042" has 15 digits, the most that are returned without strtod;
  // "12345678901234567" has 17 and goes through it.
  const Case cases[] = {
      {"2.5", 2.5},
      {" 3/4", 3},
      {"DUD", 0},
      {"Rating: ***", 0},
      {"-* 1/4", 0},
      {"", 0},
      {"   ", 0},
      {"1 2", 12},
      {"1\t2\r\n3", 123},
      {"- 1 . 5", -1.5},
      {"+7", 7},
      {"4 words", 4},
      {"12abc", 12},
      {".75", 0.75},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"1.2.3", 1.2},
      {"1E3", 1000},
      {"1e3", 1000},
      {"2D2", 200},
      {"2d-1", 0.2},
      {"1 E + 2", 100},
      {"3E", 3},
      {"3Ex", 3},
      {"3E-", 3},
      {"-0", 0},
      {"&H1F", 31},
      {"&hff", 255},
      {"&H", 0},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},
      {"& H 1 0", 16},
      {"&", 0},
      {"&HG", 0},
      {"2.0000001", 2.0000001},
      {"123456789012345", 123456789012345.0},
      {"-000000000000042", -42},
      {"12345678901234567", 12345678901234567.0},
      {"9007199254740993", 9007199254740993.0},
  };
  for (const Case& c : cases) {
    // Allows four units in the last place, and takes the -0.0 that "-0" gives as equal to 0.
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << "text: \"" << c.text << "\"";
  }
}

TEST(NumericValueTest, HugeMagnitudesGiveInfinitiesAndTinyOnesZero) {
  EXPECT_EQ(NumericValue("1E400"), HUGE_VAL);
  EXPECT_EQ(NumericValue("-1D99999999999999999999"), -HUGE_VAL);
  EXPECT_EQ(NumericValue("1E-400"), 0);
  EXPECT_EQ(NumericValue(std::string(400, '9')), HUGE_VAL);
  // 16^300 is 2^1200, past the double range near 2^1024, so the radix loop's own multiplication
  // reaches infinity without strtod.
  EXPECT_EQ(NumericValue("&H" + std::string(300, 'F')), HUGE_VAL);
  EXPECT_DOUBLE_EQ(NumericValue("1E30"), 1e30);
}

TEST(NumericValueTest, DecimalPointIsAFullStopWhateverTheLocale) {
  // The value of "2,5" stops at the comma in every locale.
  EXPECT_DOUBLE_EQ(NumericValue("2,5"), 2);
}

}  // namespace
