/*
 * Runs the dialog's real key loop on scripted keys and checks how it ends, what choice it returns
 * and what it showed on the way. Keys are queued first, then the dialog runs until OK, Cancel or
 * the end of the script, which arrives as an exception. Tests that look at intermediate screens
 * must ask for them to be kept before the run.
 */
#include "dialog/criteria_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

// How a run of the dialog ended.
enum class Outcome { KeysRanOut, Accepted, Cancelled };

struct DialogRun {
  Outcome outcome = Outcome::KeysRanOut;
  // Keeps its default value unless the outcome is Accepted, so check the outcome first.
  SearchChoice choice;  // when accepted
};

class CriteriaDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    SetColours(kBaseColours);
    ClearScreen();
  }

  static DialogRun Run(const std::string& keys) {
    ScriptKeys(keys);
    return RunQueued();
  }

  // Runs on whatever is queued already, for tests that mix keys with idle polls. The catch turns
  // an exhausted script into an outcome, since the dialog's loop ends by itself only on OK or
  // Cancel.
  static DialogRun RunQueued() {
    DialogRun run;
    try {
      const std::optional<SearchChoice> choice = RunCriteriaDialog();
      run.outcome = choice ? Outcome::Accepted : Outcome::Cancelled;
      if (choice) run.choice = *choice;
    } catch (const ScriptEnded&) {
      run.outcome = Outcome::KeysRanOut;
    }
    return run;
  }
};

// The four mark cells (rows 7 to 10, column 29) of a screen as "X" or blank.
std::string Marks(const Screen& screen) {
  std::string marks;
  // Screen rows count from 1 and the cell array from 0, so row 7, column 29 is cells[6][28].
  for (int row = 7; row <= 10; ++row)
    marks += static_cast<char>(screen.cells[row - 1][28].character);
  return marks;
}

std::string Marks() {
  return Marks(CurrentScreen());
}

// The ten cells of the single rating field (row 7, columns 53 to 62) of a screen.
std::string SingleField(const Screen& screen) {
  std::string text;
  for (int column = 53; column <= 62; ++column) {
    text += static_cast<char>(screen.cells[6][column - 1].character);
  }
  return text;
}

TEST_F(CriteriaDialogTest, OkSetsTheCriteriaAndTheCaption) {
  // The first key string with an edit reads: "l" adds Less to the Equal that is on at the start,
  // "r" opens the field on "DUD", three Backspaces empty it, "***" is typed, Enter accepts it and
  // "o" is OK. Equal with Less gives AtMost, and "***" gives 3.
  const struct {
    std::string keys;
    SearchMode mode;
    float rating;
    float low;
    float high;
    std::string caption;
  } cases[] = {
      {"o", SearchMode::EqualTo, 0, 0, 0, "Matches in circuit with a rating of DUD"},
      {"lr\b\b\b***\ro", SearchMode::AtMost, 3, 0, 0,
       "Matches in circuit with a rating less than or equal to ***"},
      // Enter accepts the field, and then the dialog, as "o" does.
      {"lr\b\b\b***\r\r", SearchMode::AtMost, 3, 0, 0,
       "Matches in circuit with a rating less than or equal to ***"},
      {"r\b\b\b2.5\ro", SearchMode::EqualTo, 2.5f, 0, 0,
       "Matches in circuit with a rating of ** 1/2"},
      {"r\b\b\b**1/2\rlgeo", SearchMode::OtherThan, 2.5f, 0, 0,
       "Matches in circuit with a rating other than ** 1/2"},
      {"gr\b\b\b-1\ro", SearchMode::AtLeast, -1, 0, 0,
       "Matches in circuit with a rating greater than or equal to -*"},
      {"r\b\b\b 3/4\rgeo", SearchMode::GreaterThan, 3, 0, 0,
       "Matches in circuit with a rating greater than ***"},
      {"lgo", SearchMode::AnyRating, 0, 0, 0, "All matches with ratings"},
      {"bo", SearchMode::Between, 0, 0, 0, "Matches in circuit with a rating between DUD and DUD"},
      {"a**\r****\ro", SearchMode::Between, 0, 2, 4,
       "Matches in circuit with a rating between ** and ****"},
      // The bounds stay as entered, and all three fields are converted whatever the flags.
      {"a****\r**\ro", SearchMode::Between, 0, 4, 2,
       "Matches in circuit with a rating between **** and **"},
      {"a.5\r* 1/4\rr\b\b\b*\ro", SearchMode::EqualTo, 1, 0.5f, 1.25f,
       "Matches in circuit with a rating of *"},
      // Upper-case letters neither accept nor cancel.
      {"OCo", SearchMode::EqualTo, 0, 0, 0, "Matches in circuit with a rating of DUD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    // The cases share one fixture, so each needs its own fresh script and screen.
    SetUp();
    const DialogRun run = Run(c.keys);
    EXPECT_EQ(run.outcome, Outcome::Accepted);
    const SearchCriteria& criteria = run.choice.criteria;
    EXPECT_EQ(criteria.mode, c.mode);
    // Exact comparison holds because the ratings used, such as 2.5 and 1.25, have exact binary
    // values.
    EXPECT_EQ(criteria.rating, c.rating);
    EXPECT_EQ(criteria.low, c.low);
    EXPECT_EQ(criteria.high, c.high);
    EXPECT_EQ(run.choice.caption, c.caption);
  }
}

TEST_F(CriteriaDialogTest, OkLeavesTheKeysAfterItQueued) {
  EXPECT_EQ(Run("oxy").outcome, Outcome::Accepted);
  // "o" ends the run, which leaves "x" and "y" unread for whatever asks for keys next.
  EXPECT_EQ(ScriptedKeysLeft(), 2);
}

TEST_F(CriteriaDialogTest, IdlePollsKeepTheDialogWaiting) {
  ScriptKeys("l");
  // The two idle polls fall between "l" and "g", so the Less mark has to outlast a wait without
  // keys.
  ScriptIdle();
  ScriptIdle();
  ScriptKeys("go");
  const DialogRun run = RunQueued();
  EXPECT_EQ(run.outcome, Outcome::Accepted);
  EXPECT_EQ(run.choice.criteria.mode, SearchMode::AnyRating);
  EXPECT_EQ(Marks(), "XXX ");
}

TEST_F(CriteriaDialogTest, CancelReturnsNothingAndLeavesTheDialogShown) {
  // In the last string the first Esc only leaves the field opened by "r"; the second one cancels
  // the dialog.
  for (const std::string keys : {"c", "lba*\r*\rc", "\x1b", "gr\x1b\x1b"}) {
    SCOPED_TRACE(keys);
    SetUp();
    // The extra "o" must stay queued: one key left shows that the run stopped at the cancelling
    // key and not later.
    const DialogRun run = Run(keys + "o");
    EXPECT_EQ(run.outcome, Outcome::Cancelled);
    EXPECT_EQ(ScriptedKeysLeft(), 1);
    // Cancel does not undo the marks: "lba" ends with Between alone, and "g" has added Greater to
    // Equal.
    EXPECT_EQ(Marks(), keys == "c" || keys == "\x1b" ? "X   " : keys[0] == 'g' ? "X X " : "   X");
    // The dialog colours on columns 17 to 65 of its top border row show that it is still on the
    // screen.
    EXPECT_EQ(ColourRuns(6), "1-16: 14/1; 17-65: 15/3; 66-80: 14/1");
  }
}

TEST_F(CriteriaDialogTest, ShowsTheDialogAfterEveryKeyAndSoundsEachRefusal) {
  ScriptKeepShownScreens();
  // A refused "e", Less ticked, the field opened and erased, a refused Backspace, a key
  // ignored, the field left with Esc, then OK.
  const DialogRun run = Run("elr\b\b\b\bx\x1bo");
  ASSERT_EQ(run.outcome, Outcome::Accepted);
  // One tone is for "e", which would switch off the only box on, and one for the fourth Backspace,
  // which finds the field empty.
  EXPECT_EQ(ScriptedTones(), 2);
  std::vector<std::string> marks;
  std::vector<std::string> fields;
  for (const Screen& screen : ScriptedShownScreens()) {
    marks.push_back(Marks(screen));
    fields.push_back(SingleField(screen));
  }
  // Ten keys give ten screens, as the dialog is drawn before each wait and not again after OK. The
  // refused "e" leaves the second screen like the first, and Less appears on the third.
  EXPECT_EQ(marks, (std::vector<std::string>{"X   ", "X   ", "XX  ", "XX  ", "XX  ", "XX  ", "XX  ",
                                             "XX  ", "XX  ", "XX  "}));
  // The block that stands after the text while a field is being edited.
  const std::string mark = "\xDB";
  // Screens four to seven show "DUD" shrinking to nothing, the next two stay empty through the
  // refused and the ignored key, and Esc brings the stored "DUD" back.
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "DUD       ", "DUD       ", "DUD       ", "DUD" + mark + "      ",
                        "DU" + mark + "       ", "D" + mark + "        ", mark + "         ",
                        mark + "         ", mark + "         ", "DUD       "}));
}

// The key string is split after the first Esc because a hex escape would take the "a" that follows
// as another digit.
TEST_F(CriteriaDialogTest, HintsFollowTheDialogIntoEachFieldAndBack) {
  ScriptKeepShownScreens();
  // "r" and Esc, "a" with a low bound accepted and the high one left, then OK.
  const DialogRun run =
      Run("r\x1b"
          "a*\r\x1b"
          "o");
  ASSERT_EQ(run.outcome, Outcome::Accepted);
  const std::string dialog = "e l g b  boxes \xFA r a  ratings \xFA o Enter  OK \xFA c Esc  Cancel";
  const std::string field = "Enter  accept \xFA Backspace  erase \xFA Esc  leave the field";
  std::vector<std::string> hints;
  for (const Screen& screen : ScriptedShownScreens()) hints.push_back(screen.key_hints);
  // Seven keys give seven screens. The three field hints in a row are the low field opened, the
  // low field with "*" typed, and the high field that Enter moved on to.
  EXPECT_EQ(hints, (std::vector<std::string>{dialog, field, dialog, field, field, field, dialog}));
  // No key answers during the search after OK.
  EXPECT_EQ(CurrentScreen().key_hints, "");
}

}  // namespace
