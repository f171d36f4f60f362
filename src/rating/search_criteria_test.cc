/*
 * Runs a table of searches through mode, caption and matching, then checks the lower limit that
 * LeastMagnitudeToMeet gives. Each row of the first table goes from check boxes to a mode, and the
 * caption and the sample texts are judged with that same criteria object. The second test fills in
 * its criteria directly and compares the limit with RatingMeets over a range of quarter ratings,
 * so that the two inline functions are held to agree.
 */
#include "rating/search_criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One accepted dialog: the check boxes, the three ratings from the fields, the mode the
// search gets, and how texts of rated entries and the caption come out.
struct CriteriaCase {
  const char* name;
  CriteriaFlags flags;  // `between` on: the dialog sets Between itself
  StarRating rating;
  StarRating low;
  StarRating high;
  SearchMode mode;
  // These are read by ParseRating and need not be in written form: "1/2" and "1/2*" are both 0.5.
  std::vector<const char*> matching;
  std::vector<const char*> failing;
  const char* caption;
};

// The initializers are positional, in the order equal, less, greater, between; reordering the
// members of CriteriaFlags would silently change what these constants mean.
constexpr CriteriaFlags kEqual{true, false, false, false};
constexpr CriteriaFlags kLess{false, true, false, false};
constexpr CriteriaFlags kGreater{false, false, true, false};
constexpr CriteriaFlags kBetween{false, false, false, true};

// In the "less" row "-" fails because it reads as minus zero, which is not below 0. "dud" matches
// a rating of 3, since only the exact "DUD" is special and other characters count one star each.
const CriteriaCase kCases[] = {
    {"equal",
     kEqual,
     2.5f,
     0,
     0,
     SearchMode::EqualTo,
     {"** 1/2", "**1/2"},
     {"***", "**"},
     "Matches in circuit with a rating of ** 1/2"},
    {"equal below one star",
     kEqual,
     0.5f,
     0,
     0,
     SearchMode::EqualTo,
     {" 1/2", "1/2", "1/2*"},
     {"DUD", "*"},
     "Matches in circuit with a rating of  1/2"},
    {"less",
     kLess,
     0,
     0,
     0,
     SearchMode::LessThan,
     {"-*", "- 1/4"},
     {"DUD", " 1/4", "-"},
     "Matches in circuit with a rating less than DUD"},
    {"greater",
     kGreater,
     -1.25f,
     0,
     0,
     SearchMode::GreaterThan,
     {"-*", "DUD"},
     {"-* 1/4", "-**"},
     "Matches in circuit with a rating greater than -* 1/4"},
    {"equal and less",
     {true, true, false, false},
     3,
     0,
     0,
     SearchMode::AtMost,
     {"***", "** 3/4"},
     {"*** 1/4", "****"},
     "Matches in circuit with a rating less than or equal to ***"},
    {"equal and greater",
     {true, false, true, false},
     -1,
     0,
     0,
     SearchMode::AtLeast,
     {"-*", "DUD"},
     {"-* 1/4"},
     "Matches in circuit with a rating greater than or equal to -*"},
    {"between",
     kBetween,
     0,
     2,
     4,
     SearchMode::Between,
     {"** 1/4", "*** 3/4"},
     {"**", "****"},
     "Matches in circuit with a rating between ** and ****"},
    {"between reversed",
     kBetween,
     0,
     4,
     2,
     SearchMode::Between,
     {},
     {"**", "***", "****"},
     "Matches in circuit with a rating between **** and **"},
    {"between equal bounds",
     kBetween,
     0,
     3,
     3,
     SearchMode::Between,
     {},
     {"***"},
     "Matches in circuit with a rating between *** and ***"},
    // All three boxes list every rated entry, however far out, and keep the bounds.
    {"all ratings",
     {true, true, true, false},
     2,
     7,
     9,
     SearchMode::AnyRating,
     {"DUD", "****", "-** 1/2", "*****", "-*****", "******************************"},
     {},
     "All matches with ratings"},
    // Less and Greater without Equal: every rating but the one given.
    {"other than",
     {false, true, true, false},
     2,
     0,
     0,
     SearchMode::OtherThan,
     {"* 3/4", "** 1/4", "DUD", "-**"},
     {"**", "xy"},
     "Matches in circuit with a rating other than **"},
    {"odd texts compared by value",
     kEqual,
     3,
     0,
     0,
     SearchMode::EqualTo,
     {"dud", "** "},
     {"DUD", "DUD ", "-DUD"},
     "Matches in circuit with a rating of ***"},
    // No row fits: the mode stays Unset, nothing matches, the caption is left alone.
    {"no box", {}, 1, 0, 0, SearchMode::Unset, {}, {"*", "DUD", "-*"}, ""},
};

TEST(SearchCriteriaTest, ModeMatchesAndCaptionFollowTheCheckBoxes) {
  for (const CriteriaCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SearchCriteria criteria;
    // All three ratings are set whatever the mode, so a mode that read the wrong one would show:
    // the "all ratings" row carries bounds 7 and 9 and must still match "DUD".
    criteria.rating = c.rating;
    criteria.low = c.low;
    criteria.high = c.high;
    // DeriveSearchMode is not told of the between box; with only that box on it would return
    // Unset.
    criteria.mode = c.flags.between
                        ? SearchMode::Between
                        : DeriveSearchMode(c.flags.equal, c.flags.less, c.flags.greater);
    EXPECT_EQ(criteria.mode, c.mode);

    EXPECT_EQ(BuildReportCaption(criteria), c.caption);
    for (const char* text : c.matching)
      EXPECT_TRUE(RatingMatches(criteria, text)) << '"' << text << '"';
    for (const char* text : c.failing)
      EXPECT_FALSE(RatingMatches(criteria, text)) << '"' << text << '"';
  }
}

TEST(SearchCriteriaTest, NoRatingBelowTheLeastMagnitudeMeetsTheCriteria) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Criteria are given as mode, rating, low, high. For low -5 and high -2 the limit is max(-5, 2)
  // = 2; for -1 and 1 it is max(-1, -1) = -1, which rules nothing out because no magnitude is
  // negative.
  const struct {
    SearchCriteria criteria;
    StarRating least;
  } cases[] = {
      {{SearchMode::EqualTo, 9, 0, 0}, 9},      {{SearchMode::EqualTo, -2.5f, 0, 0}, 2.5f},
      {{SearchMode::EqualTo, 0, 0, 0}, 0},      {{SearchMode::LessThan, -3, 0, 0}, 3},
      {{SearchMode::AtMost, 2, 0, 0}, -2},      {{SearchMode::GreaterThan, 4, 0, 0}, 4},
      {{SearchMode::AtLeast, -1, 0, 0}, -1},    {{SearchMode::Between, 0, 2, 5}, 2},
      {{SearchMode::Between, 0, -5, -2}, 2},    {{SearchMode::Between, 0, -1, 1}, -1},
      {{SearchMode::Between, 0, 3, 3}, inf},    {{SearchMode::AnyRating, 0, 0, 0}, -inf},
      {{SearchMode::OtherThan, 7, 0, 0}, -inf}, {{SearchMode::Unset, 0, 0, 0}, inf},
      {{SearchMode::EqualTo, nan, 0, 0}, nan},
  };
  for (const auto& c : cases) {
    const StarRating least = LeastMagnitudeToMeet(c.criteria);
    SCOPED_TRACE(testing::Message()
                 << "mode " << static_cast<int>(c.criteria.mode) << ", " << c.criteria.rating << " "
                 << c.criteria.low << " " << c.criteria.high);
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.least)) {
      EXPECT_TRUE(std::isnan(least));
    } else {
      EXPECT_EQ(least, c.least);
    }
    // Every rating that meets the criteria is at least that large.
    for (int quarters = -60; quarters <= 60; ++quarters) {
      // Runs from -15 to 15 in steps of 0.25, which a float holds exactly, so the EqualTo cases 9,
      // -2.5 and 0 are really hit.
      const StarRating r = static_cast<StarRating>(quarters) / 4;
      if (RatingMeets(c.criteria, r)) {
        // A magnitude equal to the limit is allowed: -2.5 meets EqualTo -2.5, whose limit is 2.5.
        // Where the limit is infinity, a single rating that got this far would fail the test.
        EXPECT_FALSE(std::fabs(r) < least) << r;
      }
    }
  }
}

}  // namespace
