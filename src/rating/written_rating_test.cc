#include "rating/written_rating.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rating/star_rating.h"

namespace {

// What the recogniser stands for, built the slow way: the text with its fraction blank
// put in is the written form of what it reads as.
bool ReadsAsWrittenSlowly(const std::string& text) {
  const Text spaced = InsertFractionSpace(text);
  return FormatRating(ParseRating(spaced)) == spaced;
}

TEST(WrittenRatingTest, TellsTheTextsThatSayWhatTheyReadAs) {
  const struct {
    const char* text;
    bool as_written;
  } cases[] = {
      {"DUD", true},      {"*", true},        {"-*", true},       {"***** 3/4", true},
      {" 1/4", true},     {"- 1/2", true},    {"***1/2", true},   {"1/2", true},
      {"-1/4", true},     {"", false},        {"-", false},       {"-DUD", false},
      {"dud", false},     {"DUD ", false},    {"**1/3", false},   {"** 1/3", false},
      {"2 stars", false}, {"**  1/2", false}, {"** 1/2 ", false}, {"1/2*", false},
      {" ***", false},    {"*-", false},      {"--*", false},     {"* 2/4", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadsAsWritten(c.text), c.as_written) << '\'' << c.text << '\'';
    EXPECT_EQ(ReadsAsWrittenSlowly(c.text), c.as_written) << '\'' << c.text << '\'';
  }
}

// Texts made of the characters ratings are written with agree with the slow way.
TEST(WrittenRatingTest, AgreesWithTheWrittenFormOverRandomTexts) {
  std::mt19937 random(7);
  const std::string alphabet = "**** -/1234DU";
  for (int n = 0; n < 200000; ++n) {
    std::string text(random() % 9, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(ReadsAsWritten(text), ReadsAsWrittenSlowly(text)) << '\'' << text << '\'';
  }
  const std::string longest(32767, '*');
  EXPECT_TRUE(ReadsAsWritten(longest));
  EXPECT_EQ(ReadsAsWrittenSlowly(longest), true);
}

}  // namespace
