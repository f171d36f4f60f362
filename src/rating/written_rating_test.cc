#include "rating/written_rating.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The word-at-once forms agree with ReadsAsWritten and ParseRating on every text of up to
// five bytes over the characters ratings are written with (and a NUL), and on random
// longer ones of up to nine, whatever bytes follow the text.
TEST(WrittenRatingTest, ShortFormAgreesOnEveryTextOfUpToNineBytes) {
  const std::string alphabet("* -/1234DUx\0", 12);
  std::mt19937 random(11);
  const auto agrees = [&](const std::string& text) {
    unsigned char bytes[9];
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    std::memcpy(bytes, text.data(), text.size());
    std::uint64_t eight;
    std::memcpy(&eight, bytes + (text.size() == 9 ? 1 : 0), sizeof eight);
    float value = 0;
    if (text.size() == 9) {
      const bool written = NineByteWrittenRatingValue(bytes[0], eight, value);
      return written == ReadsAsWritten(text) &&
             (!written || std::bit_cast<std::uint32_t>(value) ==
                              std::bit_cast<std::uint32_t>(ParseRating(text)));
    }
    const bool written = ShortWrittenRatingValue(eight, text.size(), value);
    // The value of a written form is the one ParseRating gives, to the bit.
    if (written &&
        std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(ParseRating(text))) {
      return false;
    }
    return ShortReadsAsWritten(eight, text.size()) == ReadsAsWritten(text) &&
           written == ReadsAsWritten(text);
  };
  std::string text;
  std::vector<std::size_t> digits;
  for (std::size_t n = 0; n <= 5; ++n) {
    digits.assign(n, 0);
    for (;;) {
      text.clear();
      for (const std::size_t d : digits) text += alphabet[d];
      ASSERT_TRUE(agrees(text)) << '\'' << text << '\'';
      std::size_t k = 0;
      while (k < n && ++digits[k] == alphabet.size()) digits[k++] = 0;
      if (k == n) break;
    }
  }
  // Every text shaped like a rating, written or nearly: a sign, stars, a fraction.
  for (const char* minus : {"", "-", "--", " "}) {
    for (std::size_t stars = 0; stars <= 8; ++stars) {
      for (const char* fraction : {"", "1/4", "1/2", "3/4", " 1/4", " 1/2", " 3/4", "2/4", " 1/3",
                                   "1/", "/2", "  1/2", "x", "DUD"}) {
        text = std::string(minus) + std::string(stars, '*') + fraction;
        if (text.size() > 9) continue;
        ASSERT_TRUE(agrees(text)) << '\'' << text << '\'';
      }
    }
  }
  for (int round = 0; round < 200000; ++round) {
    text.assign(6 + random() % 4, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_TRUE(agrees(text)) << '\'' << text << '\'';
  }
}

}  // namespace
