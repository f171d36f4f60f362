#include "app/criterion_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog.h"

namespace {

// Keys that clear a rating field of up to ten characters, whatever it holds.
const std::string kClearField(10, '\b');

// The criteria the dialog makes for the keys (ending in "o").
SearchCriteria DialogCriteria(const std::string& keys) {
  ScriptReset();
  ScriptKeys(keys);
  const auto choice = RunCriteriaDialog();
  EXPECT_TRUE(choice.has_value());
  return choice ? choice->criteria : SearchCriteria{};
}

void ExpectSame(const SearchCriteria& got, const SearchCriteria& want) {
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.rating, want.rating);
  EXPECT_EQ(got.low, want.low);
  EXPECT_EQ(got.high, want.high);
}

// Every choice the dialog offers, written as an argument, against the dialog itself.
TEST(CriterionArgumentTest, MakesWhatTheDialogMakesForTheSameChoice) {
  struct Case {
    std::string argument;
    std::string keys;  // the same choice in the dialog
    SearchMode mode;
  };
  const std::string single = "r" + kClearField;
  const std::vector<Case> cases = {
      {"=DUD", "o", SearchMode::EqualTo},
      {"=***", single + "***\ro", SearchMode::EqualTo},
      {"= ** 1/2", single + "** 1/2\ro", SearchMode::EqualTo},
      {"=**1/2", single + "**1/2\ro", SearchMode::EqualTo},
      {"<2.5", "le" + single + "2.5\ro", SearchMode::LessThan},
      {">-* 1/4", "ge" + single + "-* 1/4\ro", SearchMode::GreaterThan},
      {"<=*", "l" + single + "*\ro", SearchMode::AtMost},
      {" >=  .75 ", "g" + single + ".75\ro", SearchMode::AtLeast},
      {"!=0", "lge" + single + "0\ro", SearchMode::OtherThan},
      {"all", "lgo", SearchMode::AnyRating},
      {"*..***", "a*\r***\ro", SearchMode::Between},
      {"-** .. ** 1/2", "a-**\r** 1/2\ro", SearchMode::Between},
      {"1...75", "a1\r.75\ro", SearchMode::Between},
      {"DUD..4", "aDUD\r4\ro", SearchMode::Between},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.argument);
    const auto parsed = ParseCriterionArgument(test.argument);
    ASSERT_TRUE(std::holds_alternative<SearchCriteria>(parsed))
        << std::get<CriterionRefusal>(parsed).message;
    const SearchCriteria& criteria = std::get<SearchCriteria>(parsed);
    EXPECT_EQ(criteria.mode, test.mode);
    ExpectSame(criteria, DialogCriteria(test.keys));
  }
}

TEST(CriterionArgumentTest, ReadsRatingsAsTheFieldCountsThem) {
  struct Case {
    std::string argument;
    StarRating rating, low, high;
  };
  const std::vector<Case> cases = {
      {"=** 1/2", 2.5f, 0, 0},
      {"=2.5", 2.5f, 0, 0},
      {"=-* 3/4", -1.75f, 0, 0},
      {"=DUD", 0, 0, 0},
      {"* 1/4..5", 0, 1.25f, 5},
      {"all", 0, 0, 0},
      // Blanks at the ends and around the operator are not part of the rating.
      {" =  *** ", 3, 0, 0},
      // The largest ratings whose written form fits a text.
      {"=32767", 32767, 0, 0},
      {"=-32766", -32766, 0, 0},
      {"-32762.75..32763.75", 0, -32762.75f, 32763.75f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.argument);
    const auto parsed = ParseCriterionArgument(test.argument);
    ASSERT_TRUE(std::holds_alternative<SearchCriteria>(parsed));
    const SearchCriteria& criteria = std::get<SearchCriteria>(parsed);
    EXPECT_EQ(criteria.rating, test.rating);
    EXPECT_EQ(criteria.low, test.low);
    EXPECT_EQ(criteria.high, test.high);
  }
}

// Refused exactly where the field would refuse, each with a message that says why.
TEST(CriterionArgumentTest, RefusesWhatTheFieldRefusesAndSaysWhy) {
  struct Case {
    std::string argument;
    std::string why;  // part of the message
  };
  const std::vector<Case> cases = {
      {"", "the criterion is empty"},
      {"   ", "the criterion is empty"},
      {"***", "has no comparison"},
      {"equal", "has no comparison"},
      {"ALL", "has no comparison"},
      {"=", "the rating '' is empty"},
      {"=**1/3", "is not written as a rating is"},
      {"=dud", "holds 'd', which a rating field does not take"},
      {"=2,5", "holds ','"},
      // Controls as escapes, a UTF-8 character whole, and a byte that is not UTF-8.
      {"=*\x1b[2J", "the rating '*\\x1b[2J' holds '\\x1b', which"},
      {"=\t*", "the rating '\\t*' holds '\\t', which"},
      {"=\xc3\xa9*", "holds '\xc3\xa9', which"},
      {"=\xe9", "holds '\\xe9', which"},
      {"=***********", "longer than the 10 characters"},
      {"=*******1/2", "would not fit the 10 characters"},
      {"=2.3", "not a number of stars in whole quarters"},
      // Whole quarters whose written form would not fit a text are refused for their size.
      {"=32768",
       "the rating '32768' is too large: written in stars it would take more than "
       "32767 characters"},
      {"=-32767", "is too large"},
      {"=32764.25", "is too large"},
      {"=1D99", "is too large"},
      {"=40000.3", "not a number of stars in whole quarters"},
      {"==*", "holds '='"},
      {"<>*", "holds '>'"},
      {"..*", "the low bound '' is empty"},
      {"*..", "the high bound '' is empty"},
      {"*..**..***", "the high bound '**..***' is not written"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.argument);
    const auto parsed = ParseCriterionArgument(test.argument);
    ASSERT_TRUE(std::holds_alternative<CriterionRefusal>(parsed));
    const std::string& message = std::get<CriterionRefusal>(parsed).message;
    EXPECT_NE(message.find(test.why), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
  }
}

}  // namespace
