#include "dialog/dialog_state.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "dialog/criteria_dialog_layout.h"

namespace {

// The state that keys leave, one key per byte, as the running dialog leaves it, and how
// many of them asked for the refusal tone. OK and Cancel are passed over, as if the
// dialog ran on.
struct AfterKeys {
  DialogState state;
  int tones = 0;
};

AfterKeys ActOnKeys(const std::string& keys, DialogState state = {}) {
  AfterKeys after{std::move(state)};
  for (const char key : keys) {
    after.state = ActOnDialogKey(std::move(after.state), std::string(1, key));
    if (after.state.request == DialogRequest::kRefusalTone) ++after.tones;
  }
  return after;
}

class DialogStateTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    SetColours(kBaseColours);
    ClearScreen();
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

// The three fields' cells: single (row 7), low (row 10) and high (row 11).
std::string SingleField() {
  return RowText(7).substr(52, 10);
}
std::string LowField() {
  return RowText(10).substr(51, 10);
}
std::string HighField() {
  return RowText(11).substr(35, 10);
}

// A field at rest showing `text`.
std::string AtRest(const std::string& text) {
  return (text + std::string(10, ' ')).substr(0, 10);
}

TEST_F(DialogStateTest, KeysSwitchTheBoxesAndTheirMarks) {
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
      // Each of e, l and g from every mix of the three that the keys above do not try: a
      // box is refused only when it is the one box on, whichever the other two are.
      {"lee", "1100", "XX  ", 0},
      {"gee", "1010", "X X ", 0},
      {"lgee", "1110", "XXX ", 0},
      {"ll", "1000", "X   ", 0},
      {"gl", "1110", "XXX ", 0},
      {"gel", "0110", " XX ", 0},
      {"lgl", "1010", "X X ", 0},
      {"lgel", "0010", "  X ", 0},
      {"gg", "1000", "X   ", 0},
      {"lgg", "1100", "XX  ", 0},
      {"leg", "0110", " XX ", 0},
      {"lgeg", "0100", " X  ", 0},
      // "r" leaves Between for Equal and opens the single field; Enter accepts "DUD".
      {"br\r", "1000", "X   ", 0},
      {"lr\r", "1100", "XX  ", 0},
      // "a" selects Between as "b" does, and is not refused when Between is on.
      {"la*\r*\r", "0001", "   X", 0},
      {"ba*\r*\r", "0001", "   X", 0},
      // Keys the dialog does not know, and keys typed inside a field, do nothing.
      {"ELGBRAOC", "1000", "X   ", 0},
      {"1.*-\b\t\x1b", "1000", "X   ", 0},
      {"ro\r", "1000", "X   ", 0},
      {"rc\b\b\b\b\r*\r", "1000", "X   ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    SetUp();
    const DialogState up = ActOnDialogKey(DialogState{}, ExtendedKey(72));
    EXPECT_EQ(up.request, DialogRequest::kNothing);
    const AfterKeys after = ActOnKeys(c.keys, up);
    EXPECT_EQ(Flags(after.state.flags), c.flags);
    EXPECT_EQ(after.tones, c.tones);
    DrawCriteriaDialog(after.state);
    EXPECT_EQ(Marks(), c.marks);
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

TEST_F(DialogStateTest, OkAndCancelAreAskedForOnlyOutsideTheFields) {
  const struct {
    std::string keys;
    DialogRequest request;
  } cases[] = {
      {"o", DialogRequest::kOk},          {"c", DialogRequest::kCancel},
      {"\r", DialogRequest::kOk},         {"lg\r", DialogRequest::kOk},
      {"r\r", DialogRequest::kNothing},   {"a*\r*\r", DialogRequest::kNothing},
      {"\x1b", DialogRequest::kCancel},   {"lgo", DialogRequest::kOk},
      {"ro", DialogRequest::kNothing},    {"rc", DialogRequest::kNothing},
      {"r\x1b", DialogRequest::kNothing}, {"a*\r\x1b", DialogRequest::kNothing},
      {"O", DialogRequest::kNothing},     {"C", DialogRequest::kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(ActOnKeys(c.keys).state.request, c.request);
  }
  // What a key asks for lasts until the next key.
  EXPECT_EQ(ActOnKeys("ee").state.request, DialogRequest::kRefusalTone);
  EXPECT_EQ(ActOnKeys("el").state.request, DialogRequest::kNothing);
}

TEST_F(DialogStateTest, FieldsKeepWhatWasAcceptedInThem) {
  DialogState state = ActOnKeys("r\b\b\b**1/2\ra-1\r2\rr\b\b\b\b\b\b3\r").state;
  EXPECT_EQ(state.single_rating_text, "3");
  EXPECT_EQ(state.between_low_text, "-1");
  EXPECT_EQ(state.between_high_text, "2");
  EXPECT_FALSE(state.edit.has_value());
  DrawCriteriaDialog(state);
  EXPECT_EQ(SingleField(), AtRest("3"));
  EXPECT_EQ(LowField(), AtRest("-1"));
  EXPECT_EQ(HighField(), AtRest("2"));
  EXPECT_EQ(ColourRuns(7, 53, 62), "53-62: 0/7");

  // A second "a" opens both fields again on their texts; the state keeps the text of a
  // field that is still being edited.
  const AfterKeys again = ActOnKeys("a*\r**\ra\b\b");
  EXPECT_EQ(again.state.between_low_text, "*");
  EXPECT_EQ(again.tones, 1);
  DrawCriteriaDialog(again.state);
  EXPECT_EQ(LowField(), "\xDB         ");
  EXPECT_EQ(ColourRuns(10, 52, 61), "52-61: 15/7");
}

TEST_F(DialogStateTest, TheFieldBeingEditedShowsItsTextAndTheCursorMark) {
  const struct {
    std::string keys;
    std::string single, low, high;
    std::string colours;  // of the single field, the low one and the high one
  } cases[] = {
      {"r", "DUD\xDB      ", AtRest(""), AtRest(""), "15/7 0/7 0/7"},
      {"r\b*", "DU*\xDB      ", AtRest(""), AtRest(""), "15/7 0/7 0/7"},
      {"r1234567890", "DUD1234567", AtRest(""), AtRest(""), "15/7 0/7 0/7"},
      // The low bound accepted stands at rest while the high one is edited.
      {"a*\r**", AtRest("DUD"), AtRest("*"), "**\xDB       ", "0/7 0/7 15/7"},
      // A refused Enter keeps the blank it put in front of the fraction.
      {"r\b\b\b*12\r", " *12\xDB     ", AtRest(""), AtRest(""), "15/7 0/7 0/7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    const DialogState state = ActOnKeys(c.keys).state;
    ASSERT_TRUE(state.edit.has_value());
    DrawCriteriaDialog(state);
    EXPECT_EQ(SingleField(), c.single);
    EXPECT_EQ(LowField(), c.low);
    EXPECT_EQ(HighField(), c.high);
    const std::string colours = ColourRuns(7, 53, 62).substr(7) + " " +
                                ColourRuns(10, 52, 61).substr(7) + " " +
                                ColourRuns(11, 36, 45).substr(7);
    EXPECT_EQ(colours, c.colours);
  }
}

TEST_F(DialogStateTest, EscEndsAFieldCommandWithItsTextsAsBefore) {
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
    const DialogState state = ActOnKeys(c.keys).state;
    EXPECT_EQ(Flags(state.flags), c.flags);
    EXPECT_EQ(state.single_rating_text, c.single);
    EXPECT_EQ(state.between_low_text, c.low);
    EXPECT_EQ(state.between_high_text, c.high);
    EXPECT_FALSE(state.edit.has_value());
    // The fields show the texts the state holds, in the colours of a field at rest.
    DrawCriteriaDialog(state);
    EXPECT_EQ(SingleField(), AtRest(c.single));
    EXPECT_EQ(LowField(), AtRest(c.low));
    EXPECT_EQ(HighField(), AtRest(c.high));
    EXPECT_EQ(ColourRuns(11, 36, 45), "36-45: 0/7");
  }
}

TEST_F(DialogStateTest, AcceptCriteriaConvertsEveryFieldAndCaptionsTheChoice) {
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
