#include "dialog/criteria_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog_layout.h"

namespace {

// How a run of the dialog ended.
enum class Outcome { KeysRanOut, Accepted, ProgramEnded };

struct DialogRun {
  Outcome outcome = Outcome::KeysRanOut;
  int status = -1;  // the exit status when the program ended
};

class CriteriaDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    ResetProgramState();
    SetColours(14, 1);
    ClearScreen();
  }

  static DialogRun Run(const std::string& keys) {
    ScriptKeys(keys);
    return RunQueued();
  }

  static DialogRun RunQueued() {
    DialogRun run;
    try {
      RunCriteriaDialog();
      run.outcome = Outcome::Accepted;
    } catch (const ScriptEnded&) {
      run.outcome = Outcome::KeysRanOut;
    } catch (const ProgramEnded& ended) {
      run.outcome = Outcome::ProgramEnded;
      run.status = ended.status;
    }
    return run;
  }
};

// The four flags as "elgb" digits, such as "1000".
std::string Flags() {
  const CriteriaFlags& f = g_criteria_flags;
  return std::to_string(f.equal) + std::to_string(f.less) + std::to_string(f.greater) +
         std::to_string(f.between);
}

// The four mark cells (rows 7 to 10, column 29) as "X" or blank.
std::string Marks() {
  std::string marks;
  for (int row = 7; row <= 10; ++row) marks += static_cast<char>(ScreenCell(row, 29).character);
  return marks;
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
  DrawCriteriaDialog();
  const Screen drawn = CurrentScreen();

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
    ScriptReset();
    ResetProgramState();
    ScriptKey(ExtendedKey(72));
    ScriptKeys(c.keys);
    EXPECT_EQ(RunQueued().outcome, Outcome::KeysRanOut);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(ScriptedTones(), c.tones);
    for (int row = 7; row <= 10; ++row) {
      EXPECT_EQ(ColourRuns(row, 29, 29), "29: 0/7") << row;
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (MayChange(row, column)) continue;
        EXPECT_EQ(ScreenCell(row, column), drawn.cells[row - 1][column - 1])
            << row << "," << column;
      }
    }
  }
}

TEST_F(CriteriaDialogTest, FieldsKeepWhatWasAcceptedInThem) {
  EXPECT_EQ(Run("r\b\b\b**1/2\ra-1\r2\rr\b\b\b\b\b\b3\r").outcome, Outcome::KeysRanOut);
  EXPECT_EQ(g_single_rating_text, "3");
  EXPECT_EQ(g_between_low_text, "-1");
  EXPECT_EQ(g_between_high_text, "2");
  EXPECT_EQ(RowText(7).substr(52, 10), "3         ");
  EXPECT_EQ(RowText(10).substr(51, 10), "-1        ");
  EXPECT_EQ(RowText(11).substr(35, 10), "2         ");
  EXPECT_EQ(ColourRuns(7, 53, 62), "53-62: 0/7");

  // A second "a" opens both fields again on their texts.
  SetUp();
  EXPECT_EQ(Run("a*\r**\ra\b\b").outcome, Outcome::KeysRanOut);
  EXPECT_EQ(g_between_low_text, "*");
  EXPECT_EQ(ScriptedTones(), 1);
  EXPECT_EQ(RowText(10).substr(51, 10), "\xDB         ");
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
    EXPECT_EQ(Run(c.keys).outcome, Outcome::Accepted);
    EXPECT_EQ(g_search_criteria.mode, c.mode);
    EXPECT_EQ(g_search_criteria.rating, c.rating);
    EXPECT_EQ(g_search_criteria.low, c.low);
    EXPECT_EQ(g_search_criteria.high, c.high);
    EXPECT_EQ(g_report_caption, c.caption);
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
  EXPECT_EQ(RunQueued().outcome, Outcome::Accepted);
  EXPECT_EQ(Flags(), "1110");
}

TEST_F(CriteriaDialogTest, CancelClearsTheScreenAndEndsTheProgram) {
  for (const std::string keys : {"c", "lba*\r*\rc"}) {
    SCOPED_TRACE(keys);
    SetUp();
    const DialogRun run = Run(keys + "o");
    EXPECT_EQ(run.outcome, Outcome::ProgramEnded);
    EXPECT_EQ(run.status, 0);
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
      EXPECT_EQ(ColourRuns(row), "1-80: 14/1") << row;
    }
    // Nothing is converted.
    EXPECT_EQ(g_search_criteria.mode, SearchMode::Unset);
    EXPECT_EQ(g_report_caption, "");
    EXPECT_EQ(ScriptedKeysLeft(), 1);
  }
}

TEST_F(CriteriaDialogTest, RatingFromFieldText) {
  const struct {
    Text text;
    float rating;
  } cases[] = {
      {"2.5", 2.5f}, {"-1", -1},    {"** 1/2", 2.5f}, {" 3/4", 3}, {"***", 3}, {"-* 1/4", -1.25f},
      {" 1/2", 1},   {"1D3", 1000}, {"DUD", 0},       {"", 0},     {"0", 0},   {"0.0", 0},
      {"D", 0},      {"D2", 0},     {"-", 0},         {".", 0},    {" ", 0},   {"/", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RatingFromFieldText(c.text), c.rating) << '"' << c.text << '"';
  }
  // Beyond single precision the value becomes an infinity, never undefined behaviour.
  EXPECT_TRUE(std::isinf(RatingFromFieldText("9D99999999")));
}

}  // namespace
