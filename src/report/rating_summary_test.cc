/*
 * Checks the chart and the JSON lines against exact text, with tallies built through AddToTally so
 * that counting and printing are tested together. The chart tests cover bar lengths, a row too
 * narrow for its columns, and the one-entry and empty totals. The JSON tests cover the number and
 * null forms, and the order of ratings drawn from both the array and the map.
 */
#include "report/rating_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "report/printer_output_test_support.h"

namespace {

// Adds each rating as many times as its count says, one call per entry, so the total of entries is
// built up too.
RatingTally TallyOf(const std::vector<std::pair<StarRating, int>>& counts) {
  RatingTally tally;
  for (const auto& [stars, count] : counts) {
    for (int k = 0; k < count; ++k) AddToTally(tally, stars);
  }
  return tally;
}

// The columns of a row: its characters, each "█" one.
std::size_t Columns(const std::string& row) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so the three bytes of a bar
  // glyph count as one column.
  std::size_t columns = 0;
  for (const char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

std::size_t Bar(const std::string& row) {
  std::size_t bar = 0;
  // Steps by 3, the glyph's length in bytes.
  for (std::size_t at = row.find("\u2588"); at != std::string::npos;
       at = row.find("\u2588", at + 3)) {
    ++bar;
  }
  return bar;
}

TEST(RatingSummaryTest, ChartsEachRatingHighestFirstWithBarsToTheCount) {
  const RatingTally tally = TallyOf({{2.5f, 10}, {-0.0f, 1}, {0, 2}, {4, 20}, {-1.25f, 5}});
  std::string out;
  AppendSummaryChart(out, tally, 40);
  const std::vector<std::string> rows = Split(out);
  // An assertion that ends the test, since the rows are indexed below.
  ASSERT_EQ(rows.size(), 5u);
  // The columns before the bar take 6 + 2 + 2 + 1 = 11, leaving 29 of 40. A count of 10 against
  // the largest, 20, gives 14.5, which rounds to the even 14; 3 gives 4.35 and 5 gives 7.25. DUD
  // has 3 because -0 and 0 share a slot.
  const struct {
    const char* label;
    std::size_t bar;
  } expected[] = {{"****    20 ", 29}, {"** 1/2  10 ", 14}, {"DUD      3 ", 4}, {"-* 1/4   5 ", 7}};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(rows[k]);
    EXPECT_TRUE(rows[k].starts_with(expected[k].label));
    EXPECT_EQ(Bar(rows[k]), expected[k].bar);
  }
  EXPECT_EQ(Columns(rows[0]), 40u);  // the longest bar fills the row
  EXPECT_EQ(rows[4], "38 entries");
}

// However narrow the row, every rating gets its bar; a rating whose written form is too
// long for the column, or that is not finite, is named by its number of stars.
TEST(RatingSummaryTest, KeepsEveryRowReadable) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Label and count columns alone take 12 + 2 + 4 + 1 = 19, past the width of 10, so each bar is a
  // single glyph, for 1000 entries as for 1. The 30.5 would need more than 20 characters in stars.
  const RatingTally tally =
      TallyOf({{1, 1000}, {30.5f, 1}, {infinity, 1}, {-infinity, 1}, {std::nanf(""), 2}});
  std::string out;
  AppendSummaryChart(out, tally, 10);
  EXPECT_EQ(Split(out), (std::vector<std::string>{
                            "infinite         1 \u2588",
                            "30.5 stars       1 \u2588",
                            "*             1000 \u2588",
                            "-infinite        1 \u2588",
                            "not a number     2 \u2588",
                            "1005 entries",
                        }));
  std::string one;
  AppendSummaryChart(one, TallyOf({{3, 1}}), 80);
  EXPECT_EQ(Split(one).back(), "1 entry");
  std::string none;
  // With no rows, only the total is written.
  AppendSummaryChart(none, RatingTally{}, 80);
  EXPECT_EQ(none, "0 entries\n");
}

TEST(RatingSummaryTest, WritesOneJsonObjectPerRating) {
  std::string out;
  AppendSummaryJson(out, TallyOf({{3.5f, 12}, {-0.0f, 1}, {std::nanf(""), 1}}));
  EXPECT_EQ(out,
            "{\"rating\":\"*** 1/2\",\"stars\":3.5,\"count\":12}\n"
            "{\"rating\":\"DUD\",\"stars\":0,\"count\":1}\n"
            "{\"rating\":\"\",\"stars\":null,\"count\":1}\n");
}

// Ratings kept in place (whole quarters up to 8 stars either way) and in the map (the
// rest) come out as one list, highest first, each counted once.
TEST(RatingSummaryTest, EveryRatingComesInItsPlaceHoweverItIsKept) {
  std::string out;
  // 8 is 32 quarters, the last array slot; 8.25 is 33 and goes to the map, as does 0.1, which is
  // no whole number of quarters. 0.1 must still come between 0.25 and 0, both from the array, and
  // the 8 and 9 entries of the two zeros add up to 17.
  AppendSummaryJson(out, TallyOf({{8, 1},
                                  {8.25f, 2},
                                  {-8, 3},
                                  {-8.25f, 4},
                                  {0.1f, 5},
                                  {0.25f, 6},
                                  {9.5f, 7},
                                  {-0.0f, 8},
                                  {0, 9}}));
  EXPECT_EQ(out,
            "{\"rating\":\"********* 1/2\",\"stars\":9.5,\"count\":7}\n"
            "{\"rating\":\"******** 1/4\",\"stars\":8.25,\"count\":2}\n"
            "{\"rating\":\"********\",\"stars\":8,\"count\":1}\n"
            "{\"rating\":\" 1/4\",\"stars\":0.25,\"count\":6}\n"
            "{\"rating\":\"\",\"stars\":0.1,\"count\":5}\n"
            "{\"rating\":\"DUD\",\"stars\":0,\"count\":17}\n"
            "{\"rating\":\"-********\",\"stars\":-8,\"count\":3}\n"
            "{\"rating\":\"-******** 1/4\",\"stars\":-8.25,\"count\":4}\n");
}

}  // namespace
