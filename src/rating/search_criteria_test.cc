#include "rating/search_criteria.h"

#include <gtest/gtest.h>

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
  std::vector<const char*> matching;
  std::vector<const char*> failing;
  const char* caption;
};

constexpr CriteriaFlags kEqual{true, false, false, false};
constexpr CriteriaFlags kLess{false, true, false, false};
constexpr CriteriaFlags kGreater{false, false, true, false};
constexpr CriteriaFlags kBetween{false, false, false, true};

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
    criteria.rating = c.rating;
    criteria.low = c.low;
    criteria.high = c.high;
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

}  // namespace
