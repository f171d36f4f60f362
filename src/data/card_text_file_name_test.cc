/*
 * Pins the zero padding at its borders: 1 gains two zeros, 100 gains none, 1000 runs to four
 * digits and the largest 64-bit number stays uncut.
 */
#include "data/card_text_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(CardTextFileNameTest, PadsToThreeDigitsAndWritesLargerNumbersInFull) {
  EXPECT_EQ(CardTextFileName(1), "cardra.001");
  EXPECT_EQ(CardTextFileName(10), "cardra.010");
  EXPECT_EQ(CardTextFileName(100), "cardra.100");
  EXPECT_EQ(CardTextFileName(999), "cardra.999");
  EXPECT_EQ(CardTextFileName(1000), "cardra.1000");
  EXPECT_EQ(CardTextFileName(0), "cardra.000");
  EXPECT_EQ(CardTextFileName(INT64_MAX), "cardra.9223372036854775807");
}

}  // namespace
