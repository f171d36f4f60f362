#include "dialog/rating_entry_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

// The single rating field of the dialog: row 7, columns 53 to 62.
constexpr int kRow = 7;
constexpr int kColumn = 53;

const std::string kMark = "\xDB";

class RatingEntryFieldTest : public testing::Test {
 protected:
  void SetUp() override { Restart(); }

  // A fresh script on a blank blue screen.
  static void Restart() {
    ScriptReset();
    SetColours(kBaseColours);
    ClearScreen();
  }

  // Runs the field on `text` with the keys queued; the text it returned, or nothing when
  // the keys ran out first.
  static std::optional<Text> Edit(const Text& text, const std::string& keys) {
    ScriptKeys(keys);
    try {
      return EditRatingField(text, CellPosition{kRow, kColumn});
    } catch (const ScriptEnded&) {
      return std::nullopt;
    }
  }

  // The ten cells of the field as bytes.
  static std::string Shown() { return RowText(kRow).substr(kColumn - 1, 10); }
  static std::string FieldColours() { return ColourRuns(kRow, kColumn, kColumn + 9); }
};

// What the field shows while editing `text`.
std::string Editing(const std::string& text) {
  if (text.size() >= 10) return text;
  return text + kMark + std::string(9 - text.size(), ' ');
}

// What the field shows once `text` is accepted.
std::string Accepted(const std::string& text) {
  return text + std::string(10 - text.size(), ' ');
}

TEST_F(RatingEntryFieldTest, CheckOnEnter) {
  const struct {
    std::string typed;
    bool accepted;
    std::string text;  // returned, or left in the field after the refusal
  } cases[] = {
      {"***", true, "***"},
      {"** 1/2", true, "** 1/2"},
      {"**1/2", true, "** 1/2"},
      {"-* 1/4", true, "-* 1/4"},
      {"-*1/4", true, "-* 1/4"},
      {"1/2*", false, "1/2*"},
      {"* * *", false, "* * *"},
      {"*12", false, " *12"},
      // Too short for the blank insertion: checked as it stands.
      {"*4", false, "*4"},
      // The blank would make eleven characters: refused and left as typed.
      {"*******1/2", false, "*******1/2"},
      {"*********4", false, "*********4"},
      {"DUD", true, "DUD"},
      {"2.5", true, "2.5"},
      {".75", true, ".75"},
      {"-1", true, "-1"},
      {"2.6", false, "2.6"},
      {"0.1", false, "0.1"},
      {"2.0000001", false, "2.0000001"},
      {"D", true, "D"},
      {"U", true, "U"},
      {"/", true, "/"},
      {"-", true, "-"},
      {".", true, "."},
      {" ", true, " "},
      {"0", true, "0"},
      {" 1/2", true, " 1/2"},
      {"", false, ""},
      // Whole numbers up to the longest written form pass; beyond it, and numbers too
      // large for any type, are refused at once.
      {"32767", true, "32767"},
      {"-32766", true, "-32766"},
      {"32768", false, "32768"},
      {"-32767", false, "-32767"},
      {"1D3", true, "1D3"},
      {"9999999999", false, "9999999999"},
      {"9D99999999", false, "9D99999999"},
      {"-9D9999999", false, "-9D9999999"},
      // A tiny value is no whole quarter; one too tiny for a double is 0.
      {"1D-40", false, "1D-40"},
      {"1D-9999999", true, "1D-9999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    Restart();
    const std::optional<Text> result = Edit("", c.typed + "\r");
    EXPECT_EQ(ScriptedTones(), c.accepted ? 0 : 1);
    if (c.accepted) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, c.text);
      EXPECT_EQ(Shown(), Accepted(c.text));
      EXPECT_EQ(FieldColours(), "53-62: 0/7");
    } else {
      EXPECT_FALSE(result.has_value());
      EXPECT_EQ(Shown(), Editing(c.text));
      EXPECT_EQ(FieldColours(), "53-62: 15/7");
    }
  }
}

TEST_F(RatingEntryFieldTest, CursorMarkFollowsTheText) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", kMark + std::string(9, ' ')},
      {"DUD", "DUD" + kMark + std::string(6, ' ')},
      {"123456789", "123456789" + kMark},
      {"1234567890", "1234567890"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Restart();
    EXPECT_FALSE(Edit(c.text, "").has_value());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(FieldColours(), "53-62: 15/7");
    // The cells around the field are untouched.
    EXPECT_EQ(ColourRuns(kRow, kColumn - 1, kColumn - 1), "52: 14/1");
    EXPECT_EQ(ColourRuns(kRow, kColumn + 10, kColumn + 10), "63: 14/1");
  }
}

TEST_F(RatingEntryFieldTest, EnterOnTheGivenTextRedrawsItInTheFieldColours) {
  EXPECT_EQ(Edit("DUD", "\r"), "DUD");
  EXPECT_EQ(Shown(), "DUD       ");
  EXPECT_EQ(FieldColours(), "53-62: 0/7");
  EXPECT_EQ(CurrentScreen().foreground, 0);
  EXPECT_EQ(CurrentScreen().background, 7);
  EXPECT_EQ(CursorRow(), kRow + 1);
  EXPECT_EQ(CurrentScreen().column, 1);

  // A nine-character text leaves no mark behind once accepted.
  Restart();
  EXPECT_EQ(Edit("********", "*\r"), "*********");
  EXPECT_EQ(Shown(), "********* ");
}

TEST_F(RatingEntryFieldTest, EditingKeys) {
  const struct {
    const char* name;
    std::string text;
    std::string keys;
    std::string shown;
    int tones;
  } cases[] = {
      {"eleventh character refused", "1234567890", "*", "1234567890", 1},
      {"backspace brings the mark back", "1234567890", "\b", Editing("123456789"), 0},
      {"backspace on an empty field", "", "\b", Editing(""), 1},
      {"backspace past the start", "**", "\b\b\b*", Editing("*"), 1},
      {"lower case and other letters ignored", "", "duxE", Editing(""), 0},
      {"tab and line feed ignored", "", "\t\n", Editing(""), 0},
      {"all accepted characters", "", ".DU/ *-01", Editing(".DU/ *-01"), 0},
      {"digits", "", "2345678", Editing("2345678"), 0},
      {"enter on an empty field", "", "\r", Editing(""), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    EXPECT_FALSE(Edit(c.text, c.keys).has_value());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(ScriptedTones(), c.tones);
  }
}

TEST_F(RatingEntryFieldTest, ExtendedKeysAndIdlePollsChangeNothing) {
  ScriptKey(ExtendedKey(72));
  ScriptKey(ExtendedKey(83));
  ScriptIdle();
  ScriptKey(std::string(1, '\0') + "*");
  EXPECT_FALSE(Edit("**", "").has_value());
  EXPECT_EQ(Shown(), Editing("**"));
  EXPECT_EQ(ScriptedTones(), 0);
}

TEST_F(RatingEntryFieldTest, EditingGoesOnFromTheTextARefusalLeft) {
  // "*12" gains a leading blank when refused; erasing back to that blank gives a text
  // whose value is 0, which passes.
  EXPECT_EQ(Edit("", "*12\r\b\b\b\r"), " ");
  EXPECT_EQ(ScriptedTones(), 1);

  Restart();
  EXPECT_EQ(Edit("", "2.6\r\b5\r"), "2.5");
  EXPECT_EQ(ScriptedTones(), 1);
}

TEST_F(RatingEntryFieldTest, DrawRatingFieldFillsTheTenCellsAndNoMore) {
  for (const std::string text : {"", "**", "1234567890"}) {
    SCOPED_TRACE(text);
    Restart();
    DrawRatingField(text, CellPosition{kRow, kColumn});
    EXPECT_EQ(Shown(), Accepted(text));
    EXPECT_EQ(ColourRuns(kRow), "1-52: 14/1; 53-62: 0/7; 63-80: 14/1");
    // The next text goes on just after the field, in the field's colours.
    PrintText("|");
    EXPECT_EQ(RowText(kRow).substr(kColumn + 9, 2), "| ");
    EXPECT_EQ(ColourRuns(kRow, kColumn, kColumn + 10), "53-63: 0/7");
  }
}

TEST_F(RatingEntryFieldTest, EscLeavesTheFieldShowingTheTextGiven) {
  for (const std::string keys : {"\x1b", "12\x1b", "\b\b\b\x1b", "*1/3\r\x1b"}) {
    SCOPED_TRACE(keys);
    Restart();
    ScriptKeys(keys + "x");
    EXPECT_EQ(EditRatingField("DUD", CellPosition{kRow, kColumn}), std::nullopt);
    EXPECT_EQ(ScriptedKeysLeft(), 1);
    EXPECT_EQ(Shown(), Accepted("DUD"));
    EXPECT_EQ(FieldColours(), "53-62: 0/7");
    EXPECT_EQ(CursorRow(), kRow + 1);
  }
}

TEST_F(RatingEntryFieldTest, DrawsAtTheGivenCell) {
  ScriptKeys("\r");
  EXPECT_EQ(EditRatingField("**", CellPosition{11, 36}), "**");
  EXPECT_EQ(RowText(11).substr(35, 10), "**        ");
  EXPECT_EQ(ColourRuns(11), "1-35: 14/1; 36-45: 0/7; 46-80: 14/1");
}

}  // namespace
