#include "dialog/criteria_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog_layout.h"

namespace {

// How a run of the dialog ended.
enum class Outcome { KeysRanOut, Accepted, Cancelled };

struct DialogRun {
  Outcome outcome = Outcome::KeysRanOut;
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

  // Draws the dialog for `state` and acts on the queued keys as the running dialog does
  // with all but "o" and "c", until they run out.
  static void ActOnQueuedKeys(DialogState& state) {
    DrawCriteriaDialog(state);
    try {
      for (;;) ActOnDialogKey(state, WaitKey());
    } catch (const ScriptEnded&) {
    }
  }
};

// The four flags as "elgb" digits, such as "1000".
std::string Flags(const CriteriaFlags& f) {
  return std::to_string(f.equal) + std::to_string(f.less) + std::to_string(f.greater) +
         std::to_string(f.between);
}

// The four mark cells (rows 7 to 10, column 29) as "X" or blank.
std::string Marks() {
  std::string marks;
  for (int row = 7; row <= 10; ++row) marks += static_cast<char>(ScreenCell(row, 29).character);
  return marks;
}

// Every cell of the screen, row by row.
std::vector<Cell> ScreenCells() {
  std::vector<Cell> cells;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      cells.push_back(ScreenCell(row, column));
    }
  }
  return cells;
}

// Cells that the dialog's keys may change: the marks and the three fields.
bool MayChange(int row, int column) {
  if (row >= 7 && row <= 10 && column == 29) return true;
  if (row == 7 && column >= 53 && column <= 62) return true;
  if (row == 10 && column >= 52 && column <= 61) return true;
  return row == 11 && column >= 36 && column <= 45;
}

TEST_F(CriteriaDialogTest, KeysSwitchTheBoxesAndTheirMarks) {
  // The freshly drawn dialog, to show that the keys change nothing but marks and fields.
  DrawCriteriaDialog(DialogState{});
  const std::vector<Cell> drawn = ScreenCells();

  const struct {
    std::string keys;
    std::string flags;  // equal, less, greater, between
    std::string marks;
    int tones;
  } cases[] = {
      {"", "1000", "X   ", 0},
      {"e", "1000", "X   ", 1},
      {"l", "1100", "XX  ", 0},
      {"le", "0100", " X  ", 0},
      {"lel", "0100", " X  ", 1},
      {"g", "1010", "X X ", 0},
      {"ge", "0010", "  X ", 0},
      {"geg", "0010", "  X ", 1},
      {"lge", "0110", " XX ", 0},
      {"lg", "1110", "XXX ", 0},
      {"b", "0001", "   X", 0},
      {"bb", "0001", "   X", 1},
      {"lgb", "0001", "   X", 0},
      {"be", "1000", "X   ", 0},
      {"bl", "0100", " X  ", 0},
      {"bg", "0010", "  X ", 0},
      // "r" leaves Between for Equal and opens the single field; Enter accepts "DUD".
      {"br\r", "1000", "X   ", 0},
      {"lr\r", "1100", "XX  ", 0},
      // "a" selects Between as "b" does, and is not refused when Between is on.
      {"la*\r*\r", "0001", "   X", 0},
      {"ba*\r*\r", "0001", "   X", 0},
      // Keys the dialog does not know, and keys typed inside a field, do nothing.
      {"ELGBRAOC", "1000", "X   ", 0},
      {"1.*-\r\b\t\x1b", "1000", "X   ", 0},
      {"ro\r", "1000", "X   ", 0},
      {"rc\b\b\b\b\r*\r", "1000", "X   ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    SetUp();
    ScriptKey(ExtendedKey(72));
    ScriptKeys(c.keys);
    DialogState state;
    ActOnQueuedKeys(state);
    EXPECT_EQ(Flags(state.flags), c.flags);
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(ScriptedTones(), c.tones);
    for (int row = 7; row <= 10; ++row) {
      EXPECT_EQ(ColourRuns(row, 29, 29), "29: 0/7") << row;
    }
    const std::vector<Cell> cells = ScreenCells();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (MayChange(row, column)) continue;
        const std::size_t at = static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1);
        EXPECT_EQ(cells[at], drawn[at]) << row << "," << column;
      }
    }
  }
}

TEST_F(CriteriaDialogTest, FieldsKeepWhatWasAcceptedInThem) {
  ScriptKeys("r\b\b\b**1/2\ra-1\r2\rr\b\b\b\b\b\b3\r");
  DialogState state;
  ActOnQueuedKeys(state);
  EXPECT_EQ(state.single_rating_text, "3");
  EXPECT_EQ(state.between_low_text, "-1");
  EXPECT_EQ(state.between_high_text, "2");
  EXPECT_EQ(RowText(7).substr(52, 10), "3         ");
  EXPECT_EQ(RowText(10).substr(51, 10), "-1        ");
  EXPECT_EQ(RowText(11).substr(35, 10), "2         ");
  EXPECT_EQ(ColourRuns(7, 53, 62), "53-62: 0/7");

  // A second "a" opens both fields again on their texts; the state keeps the text of a
  // field that is still being edited.
  SetUp();
  ScriptKeys("a*\r**\ra\b\b");
  state = DialogState{};
  ActOnQueuedKeys(state);
  EXPECT_EQ(state.between_low_text, "*");
  EXPECT_EQ(ScriptedTones(), 1);
  EXPECT_EQ(RowText(10).substr(51, 10), "\xDB         ");
}

TEST_F(CriteriaDialogTest, EscEndsAFieldCommandWithItsTextsAsBefore) {
  const struct {
    const char* keys;
    const char* flags;
    const char* single;
    const char* low;
    const char* high;
  } cases[] = {
      {"r\b\b\b**\x1b", "1000", "DUD", "", ""},
      {"r\b\b\b**\r", "1000", "**", "", ""},
      // "r" turned Between off before the field opened: that stays.
      {"br\b*\x1b", "1000", "DUD", "", ""},
      // "a" ticked Between; Esc in the high field takes back the low bound accepted.
      {"a*\r**\ra***\r\b\b\x1b", "0001", "DUD", "*", "**"},
      {"a\x1b", "0001", "DUD", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    ScriptKeys(c.keys);
    DialogState state;
    ActOnQueuedKeys(state);
    EXPECT_EQ(Flags(state.flags), c.flags);
    EXPECT_EQ(state.single_rating_text, c.single);
    EXPECT_EQ(state.between_low_text, c.low);
    EXPECT_EQ(state.between_high_text, c.high);
    // The fields show the texts the state holds, in the colours of a field at rest.
    EXPECT_EQ(RowText(7).substr(52, 10), (c.single + std::string(10, ' ')).substr(0, 10));
    EXPECT_EQ(RowText(10).substr(51, 10), (c.low + std::string(10, ' ')).substr(0, 10));
    EXPECT_EQ(RowText(11).substr(35, 10), (c.high + std::string(10, ' ')).substr(0, 10));
    EXPECT_EQ(ColourRuns(11, 36, 45), "36-45: 0/7");
  }
}

TEST_F(CriteriaDialogTest, OkSetsTheCriteriaAndTheCaption) {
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
    SetUp();
    const DialogRun run = Run(c.keys);
    EXPECT_EQ(run.outcome, Outcome::Accepted);
    const SearchCriteria& criteria = run.choice.criteria;
    EXPECT_EQ(criteria.mode, c.mode);
    EXPECT_EQ(criteria.rating, c.rating);
    EXPECT_EQ(criteria.low, c.low);
    EXPECT_EQ(criteria.high, c.high);
    EXPECT_EQ(run.choice.caption, c.caption);
  }
}

TEST_F(CriteriaDialogTest, OkLeavesTheKeysAfterItQueued) {
  EXPECT_EQ(Run("oxy").outcome, Outcome::Accepted);
  EXPECT_EQ(ScriptedKeysLeft(), 2);
}

TEST_F(CriteriaDialogTest, IdlePollsKeepTheDialogWaiting) {
  ScriptKeys("l");
  ScriptIdle();
  ScriptIdle();
  ScriptKeys("go");
  const DialogRun run = RunQueued();
  EXPECT_EQ(run.outcome, Outcome::Accepted);
  EXPECT_EQ(run.choice.criteria.mode, SearchMode::AnyRating);
  EXPECT_EQ(Marks(), "XXX ");
}

TEST_F(CriteriaDialogTest, CancelReturnsNothingAndLeavesTheDialogShown) {
  for (const std::string keys : {"c", "lba*\r*\rc", "\x1b", "gr\x1b\x1b"}) {
    SCOPED_TRACE(keys);
    SetUp();
    const DialogRun run = Run(keys + "o");
    EXPECT_EQ(run.outcome, Outcome::Cancelled);
    EXPECT_EQ(ScriptedKeysLeft(), 1);
    EXPECT_EQ(Marks(), keys == "c" || keys == "\x1b" ? "X   " : keys[0] == 'g' ? "X X " : "   X");
    EXPECT_EQ(ColourRuns(6), "1-16: 14/1; 17-65: 15/3; 66-80: 14/1");
  }
}

TEST_F(CriteriaDialogTest, HintsFollowTheDialogIntoEachFieldAndBack) {
  ScriptKeepShownScreens();
  // "r" and Esc, "a" with a low bound accepted and the high one left, then OK.
  const DialogRun run =
      Run("r\x1b"
          "a*\r\x1b"
          "o");
  ASSERT_EQ(run.outcome, Outcome::Accepted);
  const std::string dialog = "e l g b  boxes \xFA r a  ratings \xFA o  OK \xFA c Esc  Cancel";
  const std::string field = "Enter  accept \xFA Backspace  erase \xFA Esc  leave the field";
  std::vector<std::string> hints;
  for (const Screen& screen : ScriptedShownScreens()) hints.push_back(screen.key_hints);
  EXPECT_EQ(hints, (std::vector<std::string>{dialog, field, dialog, field, field, field, dialog}));
  // No key answers during the search after OK.
  EXPECT_EQ(CurrentScreen().key_hints, "");
}

TEST_F(CriteriaDialogTest, AcceptCriteriaConvertsEveryFieldAndCaptionsTheChoice) {
  const struct {
    const char* name;
    DialogState state;
    SearchMode mode;
    float rating;
    float low;
    float high;
    std::string caption;
  } cases[] = {
      {"the opening state", DialogState{}, SearchMode::EqualTo, 0, 0, 0,
       "Matches in circuit with a rating of DUD"},
      {"between ignores the other boxes",
       {{true, true, false, true}, "*", "1", "3"},
       SearchMode::Between,
       1,
       1,
       3,
       "Matches in circuit with a rating between * and ***"},
      {"bounds as entered",
       {{false, false, false, true}, "DUD", "** 1/2", "-1"},
       SearchMode::Between,
       0,
       2.5f,
       -1,
       "Matches in circuit with a rating between ** 1/2 and -*"},
      {"fields converted whatever the boxes",
       {{false, true, true, false}, "2.5", ".5", " 3/4"},
       SearchMode::OtherThan,
       2.5f,
       0.5f,
       3,
       "Matches in circuit with a rating other than ** 1/2"},
      {"all three boxes",
       {{true, true, true, false}, "****", "", ""},
       SearchMode::AnyRating,
       4,
       0,
       0,
       "All matches with ratings"},
      {"no box", {{false, false, false, false}, "***", "", ""}, SearchMode::Unset, 3, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchChoice choice = AcceptCriteria(c.state);
    EXPECT_EQ(choice.criteria.mode, c.mode);
    EXPECT_EQ(choice.criteria.rating, c.rating);
    EXPECT_EQ(choice.criteria.low, c.low);
    EXPECT_EQ(choice.criteria.high, c.high);
    EXPECT_EQ(choice.caption, c.caption);
  }
  // Nothing is drawn.
  EXPECT_EQ(ScriptedShows(), 0);
  EXPECT_EQ(ColourRuns(6), "1-80: 14/1");
}

}  // namespace
