#include "rating/star_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(StarRatingTest, ReadsEveryFormAndCountsUnrecognisedCharactersAsStars) {
  const struct {
    const char* text;
    StarRating rating;
  } cases[] = {
      // Written forms and the further forms the reader accepts.
      {"DUD", 0},
      {"", 0},
      {"*", 1},
      {"*****", 5},
      {"** 1/2", 2.5f},
      {"**1/2", 2.5f},
      {"* 1/4", 1.25f},
      {"*** 3/4", 3.75f},
      {"1/2", 0.5f},
      {" 1/4", 0.25f},
      {"1/4*", 0.25f},
      {"1/2*", 0.5f},
      {"3/4*", 0.75f},
      {"-*", -1},
      {"-** 1/2", -2.5f},
      {"-*1/4", -1.25f},
      {"-1/2", -0.5f},
      {"-1/4*", -0.25f},
      {"-", 0},
      // Odd texts: everything not recognised counts as one star.
      {"dud", 3},
      {"DUD ", 4},
      {"-DUD", -3},
      {"--*", -2},
      {"**  1/2", 3.5f},
      {"***  ", 5},
      {"* *1/2", 2.5f},
      {"2 1/2", 1.5f},
      {"1/4 *", 5},
      {"\t*", 2},
      {"*12", 4},  // becomes " *12", which ends in no fraction
      {"-12", 4},  // becomes " -12": the blank, not the "-", comes first
      // Too short for a blank in front of a fraction: read as they stand.
      {"*4", 2},
      {"*2", 2},
      {"2", 1},
      {"4", 1},
      {"12", 2},
      {"D2", 2},
      {"-4", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRating(c.text), c.rating) << '"' << c.text << '"';
}

TEST(StarRatingTest, WritesTheOneWrittenForm) {
  const struct {
    StarRating rating;
    const char* text;
  } cases[] = {
      {0, "DUD"},
      {-0.0f, "DUD"},
      {0.25f, " 1/4"},
      {0.5f, " 1/2"},
      {0.75f, " 3/4"},
      {1, "*"},
      {1.25f, "* 1/4"},
      {2.5f, "** 1/2"},
      {3.75f, "*** 3/4"},
      {5, "*****"},
      {-0.25f, "- 1/4"},
      {-1, "-*"},
      {-2.75f, "-** 3/4"},
      {-5, "-*****"},
      // Not whole quarters: no fraction, so the text reads back as another value.
      {2.3f, "**"},
      {-2.9f, "-**"},
      {0.3f, ""},
      {-0.3f, "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRating(c.rating), c.text) << c.rating;
}

TEST(StarRatingTest, EveryQuarterFromMinus40To40ReadsBackAsItself) {
  for (int quarters = -160; quarters <= 160; ++quarters) {
    const StarRating rating = static_cast<StarRating>(quarters) / 4;
    const RatingText text = FormatRating(rating);
    EXPECT_EQ(ParseRating(text), rating) << '"' << text << '"';
    EXPECT_EQ(FormatRating(ParseRating(text)), text) << rating;
  }
}

// The rating field accepts star notation only when writing what was read gives the text.
TEST(StarRatingTest, OnlyWrittenFormsSurviveReadingAndWriting) {
  const struct {
    const char* text;
    bool written;
  } cases[] = {
      {"***", true},    {"** 1/2", true}, {"-* 1/4", true}, {" 1/2", true},     {"DUD", true},
      {"**1/2", false}, {"1/2*", false},  {"1/2", false},   {"** 1/2 ", false}, {"* * *", false},
      {" *12", false},  {"-", false},     {"*4", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRating(ParseRating(c.text)) == c.text, c.written) << '"' << c.text << '"';
  }
}

TEST(StarRatingTest, InsertsABlankInFrontOfATrailingFraction) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"**1/2", "** 1/2"},
      {"-*1/4", "-* 1/4"},
      {"1/2", " 1/2"},
      {"*12", " *12"},
      {"abc4", "a bc4"},
      {"* *1/2", "* *1/2"},
      {"***", "***"},
      {"1/4*", "1/4*"},
      {"** 1/2", "** 1/2"},
      // Fewer than three characters: unchanged.
      {"*4", "*4"},
      {"2", "2"},
      {"D2", "D2"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsertFractionSpace(c.text), c.result) << '"' << c.text << '"';
  }
}

// Texts here run to thousands of characters, so a failure shows lengths, not texts.
TEST(StarRatingTest, WritesEveryStarUpToTheLongestText) {
  const StarRating longest = static_cast<StarRating>(kMaxTextLength);
  const struct {
    StarRating rating;
    std::string text;
  } cases[] = {
      {longest, std::string(kMaxTextLength, '*')},
      {longest - 3.25f, std::string(kMaxTextLength - 4, '*') + " 3/4"},
      {-(longest - 1), "-" + std::string(kMaxTextLength - 1, '*')},
  };
  for (const auto& c : cases) {
    const RatingText text = FormatRating(c.rating);
    EXPECT_TRUE(text == c.text) << c.rating << " gives " << text.size() << " characters";
    EXPECT_EQ(ParseRating(text), c.rating);
  }
}

// Above the cap the text is cut: it stays bounded and no longer reads as the value.
TEST(StarRatingTest, ValuesBeyondTheLongestTextAreCutAndReadBackDifferently) {
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = std::numeric_limits<float>::max();
  const StarRating longest = static_cast<StarRating>(kMaxTextLength);
  const std::string all_stars(kMaxTextLength, '*');
  const struct {
    StarRating rating;
    std::string text;
  } cases[] = {
      {longest + 1, all_stars},
      {longest - 0.5f, std::string(kMaxTextLength - 1, '*') + " "},
      {longest - 2.25f, std::string(kMaxTextLength - 3, '*') + " 3/"},
      {-longest, "-" + std::string(kMaxTextLength - 1, '*')},
      {9999999999.0f, all_stars},
      {huge, all_stars},
      {-huge, "-" + std::string(kMaxTextLength - 1, '*')},
      {inf, all_stars},
      {-inf, "-" + std::string(kMaxTextLength - 1, '*')},
      {std::nanf(""), ""},
  };
  for (const auto& c : cases) {
    const RatingText text = FormatRating(c.rating);
    EXPECT_TRUE(text == c.text) << c.rating << " gives " << text.size() << " characters";
    EXPECT_FALSE(ParseRating(text) == c.rating) << c.rating;
  }
}

TEST(StarRatingTest, NoTextReadsBeyondItsLengthPlusOne) {
  // Every text of up to five characters over the characters that make up ratings, and a
  // few others: the fraction, the sign, the inserted blank and "DUD" all play a part.
  constexpr std::string_view kAlphabet = "*- 1234/DUx";
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0; texts.back().size() < 5;) {
    const std::size_t to = texts.size();
    for (std::size_t k = from; k < to; ++k) {
      for (const char c : kAlphabet) texts.push_back(texts[k] + c);
    }
    from = to;
  }
  for (const std::string& text : texts) {
    ASSERT_LE(std::fabs(ParseRating(text)), LargestRatingOfLength(text.size()))
        << '"' << text << '"';
  }
  // The bound is reached where a blank is inserted in front of an ending that is not a
  // fraction: the blank counts as a star too.
  EXPECT_EQ(ParseRating("1**4"), LargestRatingOfLength(4));
}

}  // namespace
