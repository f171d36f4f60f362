// The criteria dialog in a real terminal: drawn, driven by keys and accepted or
// cancelled, on a pseudo-terminal read back through libvterm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/criteria_dialog_golden.h"
#include "e2e_fixture.h"

namespace {

constexpr char kAtMostThreeStars[] = "Matches in circuit with a rating less than or equal to ***";

// Two cards; with "three stars or fewer" the first, third and fourth blocks match.
std::vector<FileBytes> SmallCollection() {
  return {
      {"card.inf", "2\r\n"},
      {"card.ovv", "Harbor Hall Open\r\nNight of Knots\r\n"},
      {"cardra.001",
       "10\r\n"
       "1\r\nAldo Vance vs. Pim Kestrel\r\nRating: ***\r\n"
       "1\r\nBea Oller vs. Cato Reyes\r\nRating: ****\r\n"
       "2\r\nDee Marsh vs. Eli Stone\r\nTitle match\r\nRating: ** 1/2\r\n"
       "6\r\n"
       "1\r\nFay Lund vs. Gil Ash\r\nRating: -*\r\n"
       "1\r\nHal Pike vs. Ivo Crane\r\nRating: *** 1/4\r\n"},
  };
}

// The harness's colour runs, with a one-cell run written "31: 15/3" rather than
// "31-31: 15/3", as the program's own screen model writes them.
std::string ColourRuns(const PtyProgram& program, int row, int first = 1, int last = 0) {
  std::string runs = ScreenColourRuns(program, row, first, last);
  for (std::size_t dash = runs.find('-'); dash != std::string::npos; dash = runs.find('-', dash)) {
    std::size_t start = dash;
    while (start > 0 && runs[start - 1] >= '0' && runs[start - 1] <= '9') --start;
    const std::size_t colon = runs.find(':', dash);
    if (runs.compare(start, dash - start, runs, dash + 1, colon - dash - 1) == 0) {
      runs.erase(dash, colon - dash);
    } else {
      ++dash;
    }
  }
  return runs;
}

// The text of cells first to last of a row.
std::string CellsText(const PtyProgram& program, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += ScreenCellLook(program, row, column).text;
  }
  return text;
}

// The row with its trailing blanks cut off.
std::string TrimmedRow(const PtyProgram& program, int row) {
  std::string text = ScreenRowText(program, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class DialogEndToEndTest : public EndToEndTest {
 protected:
  void Start(const std::vector<FileBytes>& files) {
    StartInFolder(files);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForDialog(program_)) << ScreenDump(program_);
    // The title bar's last cell comes last of all.
    ASSERT_TRUE(WaitForCell(program_, 25, 80, ' ', 15, 4)) << ScreenDump(program_);
  }
};

TEST_F(DialogEndToEndTest, TypicalRunListsRatingsOfThreeStarsOrFewer) {
  Start(SmallCollection());
  if (HasFatalFailure()) return;
  for (int row = 6; row <= 16; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ScreenRowText(program_, row),
              std::string(14, ' ') + kDialogPicture[row - 6] + std::string(15, ' '));
    EXPECT_EQ(ColourRuns(program_, row), kDialogColourRuns[row - 6]);
  }
  EXPECT_EQ(TrimmedRow(program_, 25), std::string(33, ' ') + "Starsift v1.0");
  EXPECT_EQ(ScreenColourRuns(program_, 25), "1-80: 15/4");

  // Less joins Equal.
  SendText(program_, "l");
  ASSERT_TRUE(WaitForCell(program_, 8, 29, 'X', 0, 7)) << ScreenDump(program_);
  EXPECT_EQ(ScreenCellLook(program_, 7, 29).glyph, U'X');

  // The single field opens with its cursor mark after "DUD".
  SendText(program_, "r");
  ASSERT_TRUE(WaitForCell(program_, 7, 56, U'█', 15, 7)) << ScreenDump(program_);
  for (int i = 0; i < 3; ++i) SendKey(program_, VTERM_KEY_BACKSPACE);
  ASSERT_TRUE(WaitForCell(program_, 7, 53, U'█', 15, 7)) << ScreenDump(program_);
  SendText(program_, "***");
  ASSERT_TRUE(WaitForRowText(program_, 7, "***█      ")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForCell(program_, 7, 56, ' ', 0, 7)) << ScreenDump(program_);
  EXPECT_EQ(CellsText(program_, 7, 53, 62), "***       ");
  EXPECT_EQ(ScreenColourRuns(program_, 7, 53, 62), "53-62: 0/7");

  SendText(program_, "o");
  ASSERT_TRUE(WaitForRowText(program_, 1, kAtMostThreeStars)) << ScreenDump(program_);
  const std::vector<std::string> listing = {
      "",
      "Harbor Hall Open",
      "----------------",
      "Aldo Vance vs. Pim Kestrel",
      "Rating: ***",
      "",
      "Harbor Hall Open",
      "----------------",
      "Dee Marsh vs. Eli Stone",
      "Title match",
      "Rating: ** 1/2",
      "",
      "Night of Knots",
      "--------------",
      "Fay Lund vs. Gil Ash",
      "Rating: -*",
  };
  const int last_row = 2 + static_cast<int>(listing.size());
  ASSERT_TRUE(WaitForRowText(program_, last_row, listing.back())) << ScreenDump(program_);
  // Row 24 holds the status line at the final wait.
  ASSERT_TRUE(WaitForRowText(program_, 24, "End of the listing · / find · any other key ends"))
      << ScreenDump(program_);
  for (int row = 3; row <= 23; ++row) {
    SCOPED_TRACE(row);
    const std::string expected = row <= last_row ? listing[static_cast<std::size_t>(row - 3)] : "";
    EXPECT_EQ(TrimmedRow(program_, row), expected);
    if (expected.empty()) continue;
    const std::string colours =
        expected[0] == '-' || expected.starts_with("Harbor") || expected.starts_with("Night")
            ? "3/1"
            : "14/1";
    EXPECT_EQ(ScreenColourRuns(program_, row, 1, static_cast<int>(expected.size())),
              "1-" + std::to_string(expected.size()) + ": " + colours);
  }
  EXPECT_EQ(program_.bells, 0);

  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0) << ScreenDump(program_);
}

TEST_F(DialogEndToEndTest, CancelEndsWithoutOpeningAnyFile) {
  // No card files at all: a search would stop with "File not found".
  Start({});
  if (HasFatalFailure()) return;
  SendText(program_, "c");
  EXPECT_EQ(WaitForExit(program_), 0) << ScreenDump(program_);

  // The program has left the alternate screen by now. Replay what it wrote up to the
  // start of its terminal teardown, which shows the cursor again (and then lets the
  // terminal library tidy the bottom row), to see the last screen it drew.
  const std::size_t leave = program_.output.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos) << "never left the alternate screen";
  const std::size_t teardown = program_.output.rfind("\x1b[?25h", leave);
  ASSERT_NE(teardown, std::string::npos) << "cursor never shown again";
  PtyProgram replay;
  replay.rows = 25;
  replay.columns = 80;
  replay.vterm = vterm_new(replay.rows, replay.columns);
  vterm_set_utf8(replay.vterm, 1);
  replay.screen = vterm_obtain_screen(replay.vterm);
  vterm_screen_enable_altscreen(replay.screen, 1);
  vterm_screen_reset(replay.screen, 1);
  vterm_input_write(replay.vterm, program_.output.data(), teardown);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(ScreenRowText(replay, row), std::string(80, ' ')) << row << "\n"
                                                                << ScreenDump(replay);
    EXPECT_EQ(ScreenColourRuns(replay, row), "1-80: 14/1") << row;
  }
}

}  // namespace
