#include "data/card_text_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(CardTextFileNameTest, PadsToThreeDigitsAndWritesLargerNumbersInFull) {
  EXPECT_EQ(CardTextFileName(1), "cardra.001");
  EXPECT_EQ(CardTextFileName(10), "cardra.010");
  EXPECT_EQ(CardTextFileName(100), "cardra.100");
  EXPECT_EQ(CardTextFileName(999), "cardra.999");
  EXPECT_EQ(CardTextFileName(1000), "cardra.1000");
}

}  // namespace
