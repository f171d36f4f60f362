#include "dialog/rating_entry_field.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

// The single rating field of the dialog: row 7, columns 53 to 62.
constexpr int kRow = 7;
constexpr int kColumn = 53;
constexpr CellPosition kCell{kRow, kColumn};

const std::string kMark = "\xDB";

// What keys do to a field being edited with `text`, one step per key until one ends
// the editing: the text they leave, how the last one left the field, how many keys
// were taken and how many refused.
struct Typing {
  Text text;
  FieldOutcome last = FieldOutcome::kEditing;
  std::size_t taken = 0;
  int tones = 0;
};

Typing TypeKeys(Text text, const std::vector<std::string>& keys) {
  Typing typing{std::move(text)};
  for (const std::string& key : keys) {
    FieldStep step = ActOnFieldKey(std::move(typing.text), key);
    typing.text = std::move(step.text);
    typing.last = step.outcome;
    ++typing.taken;
    if (step.outcome == FieldOutcome::kRefused) ++typing.tones;
    if (step.outcome == FieldOutcome::kAccepted || step.outcome == FieldOutcome::kLeft) break;
  }
  return typing;
}

// One key per byte.
Typing Type(Text text, const std::string& keys) {
  std::vector<std::string> split;
  for (const char key : keys) split.emplace_back(1, key);
  return TypeKeys(std::move(text), split);
}

bool Ended(const Typing& typing) {
  return typing.last == FieldOutcome::kAccepted || typing.last == FieldOutcome::kLeft;
}

class RatingEntryFieldTest : public testing::Test {
 protected:
  void SetUp() override { Restart(); }

  // A blank blue screen.
  static void Restart() {
    ScriptReset();
    SetColours(kBaseColours);
    ClearScreen();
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
    const Typing typing = Type("", c.typed + "\r");
    EXPECT_EQ(typing.tones, c.accepted ? 0 : 1);
    EXPECT_EQ(typing.text, c.text);
    EXPECT_EQ(typing.taken, c.typed.size() + 1);
    if (c.accepted) {
      EXPECT_EQ(typing.last, FieldOutcome::kAccepted);
      DrawRatingField(typing.text, kCell, FieldLook::kAtRest);
      EXPECT_EQ(Shown(), Accepted(c.text));
      EXPECT_EQ(FieldColours(), "53-62: 0/7");
    } else {
      EXPECT_EQ(typing.last, FieldOutcome::kRefused);
      DrawRatingField(typing.text, kCell, FieldLook::kEditing);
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
    DrawRatingField(c.text, kCell, FieldLook::kEditing);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(FieldColours(), "53-62: 15/7");
    // The cells around the field are untouched.
    EXPECT_EQ(ColourRuns(kRow, kColumn - 1, kColumn - 1), "52: 14/1");
    EXPECT_EQ(ColourRuns(kRow, kColumn + 10, kColumn + 10), "63: 14/1");
  }
}

TEST_F(RatingEntryFieldTest, EnterOnTheGivenTextAcceptsIt) {
  const Typing dud = Type("DUD", "\r");
  EXPECT_EQ(dud.last, FieldOutcome::kAccepted);
  EXPECT_EQ(dud.text, "DUD");
  DrawRatingField(dud.text, kCell, FieldLook::kAtRest);
  EXPECT_EQ(Shown(), "DUD       ");
  EXPECT_EQ(FieldColours(), "53-62: 0/7");

  // A nine-character text leaves no mark behind once accepted.
  Restart();
  const Typing nine = Type("********", "*\r");
  EXPECT_EQ(nine.last, FieldOutcome::kAccepted);
  EXPECT_EQ(nine.text, "*********");
  DrawRatingField(nine.text, kCell, FieldLook::kEditing);
  EXPECT_EQ(Shown(), "*********" + kMark);
  DrawRatingField(nine.text, kCell, FieldLook::kAtRest);
  EXPECT_EQ(Shown(), "********* ");
}

TEST_F(RatingEntryFieldTest, EditingKeys) {
  const struct {
    const char* name;
    std::string text;
    std::string keys;
    std::string left;  // the text the keys leave
    int tones;
  } cases[] = {
      {"eleventh character refused", "1234567890", "*", "1234567890", 1},
      {"backspace brings the mark back", "1234567890", "\b", "123456789", 0},
      {"backspace on an empty field", "", "\b", "", 1},
      {"backspace past the start", "**", "\b\b\b*", "*", 1},
      {"lower case and other letters ignored", "", "duxE", "", 0},
      {"tab and line feed ignored", "", "\t\n", "", 0},
      {"all accepted characters", "", ".DU/ *-01", ".DU/ *-01", 0},
      {"digits", "", "2345678", "2345678", 0},
      {"enter on an empty field", "", "\r", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Typing typing = Type(c.text, c.keys);
    EXPECT_FALSE(Ended(typing));
    EXPECT_EQ(typing.text, c.left);
    EXPECT_EQ(typing.tones, c.tones);
  }
}

TEST_F(RatingEntryFieldTest, ExtendedKeysAndEmptyKeysChangeNothing) {
  const Typing typing =
      TypeKeys("**", {ExtendedKey(72), ExtendedKey(83), "", std::string(1, '\0') + "*"});
  EXPECT_EQ(typing.last, FieldOutcome::kEditing);
  EXPECT_EQ(typing.taken, 4u);
  EXPECT_EQ(typing.text, "**");
  EXPECT_EQ(typing.tones, 0);
}

TEST_F(RatingEntryFieldTest, EditingGoesOnFromTheTextARefusalLeft) {
  // "*12" gains a leading blank when refused; erasing back to that blank gives a text
  // whose value is 0, which passes.
  const Typing blank = Type("", "*12\r\b\b\b\r");
  EXPECT_EQ(blank.last, FieldOutcome::kAccepted);
  EXPECT_EQ(blank.text, " ");
  EXPECT_EQ(blank.tones, 1);

  const Typing quarter = Type("", "2.6\r\b5\r");
  EXPECT_EQ(quarter.last, FieldOutcome::kAccepted);
  EXPECT_EQ(quarter.text, "2.5");
  EXPECT_EQ(quarter.tones, 1);
}

TEST_F(RatingEntryFieldTest, DrawRatingFieldFillsTheTenCellsAndNoMore) {
  for (const FieldLook look : {FieldLook::kAtRest, FieldLook::kEditing}) {
    for (const std::string text : {"", "**", "1234567890"}) {
      SCOPED_TRACE(text);
      Restart();
      DrawRatingField(text, kCell, look);
      EXPECT_EQ(Shown(), look == FieldLook::kAtRest ? Accepted(text) : Editing(text));
      const std::string colours = look == FieldLook::kAtRest ? "0/7" : "15/7";
      EXPECT_EQ(ColourRuns(kRow), "1-52: 14/1; 53-62: " + colours + "; 63-80: 14/1");
      // The next text goes on just after the field, in the look's colours.
      PrintText("|");
      EXPECT_EQ(RowText(kRow).substr(kColumn + 9, 2), "| ");
      EXPECT_EQ(ColourRuns(kRow, kColumn, kColumn + 10), "53-63: " + colours);
    }
  }
}

TEST_F(RatingEntryFieldTest, EscLeavesTheField) {
  for (const std::string keys : {"\x1b", "12\x1b", "\b\b\b\x1b", "*1/3\r\x1b"}) {
    SCOPED_TRACE(keys);
    const Typing typing = Type("DUD", keys + "x");
    EXPECT_EQ(typing.last, FieldOutcome::kLeft);
    EXPECT_EQ(typing.taken, keys.size());
  }
}

TEST_F(RatingEntryFieldTest, DrawsAtTheGivenCell) {
  DrawRatingField("**", CellPosition{11, 36}, FieldLook::kAtRest);
  EXPECT_EQ(RowText(11).substr(35, 10), "**        ");
  EXPECT_EQ(ColourRuns(11), "1-35: 14/1; 36-45: 0/7; 46-80: 14/1");
}

}  // namespace
