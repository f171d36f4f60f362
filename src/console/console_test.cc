/*
 * Drives the console against the scripted backend and inspects the cell screen afterwards, so no
 * terminal is needed. Drawing tests compare the text and colour runs of rows, written as
 * foreground/background, together with the cursor and its pending state. Keyboard tests queue keys
 * beforehand and read them back through the public calls. The fixture gives each of its tests an
 * emptied script and a blank screen.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    // The colours must be set before the clearing, which fills the cells with them. The 14/1 in
    // later expectations is this background of untouched cells.
    SetColours(14, 1);
    ClearScreen();
  }
};

// The row's text without trailing blanks, empty for a blank row. Colours are not seen here, so
// tests that care about them also check ColourRuns.
std::string Trimmed(int row) {
  std::string text = RowText(row);
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

TEST_F(ConsoleTest, ClearScreenFillsEveryCellInTheCurrentColours) {
  SetColours(3, 4);
  ClearScreen();
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(ColourRuns(row), "1-80: 3/4");
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CurrentScreen().column, 1);
}

TEST_F(ConsoleTest, EightyCharactersFillOneRowAndTheLineEndMovesDownOnce) {
  MoveCursor(2, 1);
  PrintText(std::string(80, 'a'));
  EXPECT_TRUE(CurrentScreen().pending);
  EXPECT_EQ(CurrentScreen().row, 2);
  EXPECT_EQ(CursorRow(), 3);  // where the next character goes
  // This line end uses up the pending state, so the cursor goes from row 2 to row 3 and not on to
  // row 4.
  PrintLine("");
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CurrentScreen().column, 1);
  EXPECT_EQ(Trimmed(3), "");
}

TEST_F(ConsoleTest, LongTextsWrapOntoFollowingRows) {
  MoveCursor(2, 1);
  // The 81st character forces the wrap to row 3, and the closing line end then moves to row 4.
  PrintLine(std::string(81, 'b'));
  EXPECT_EQ(Trimmed(2), std::string(80, 'b'));
  EXPECT_EQ(Trimmed(3), "b");
  EXPECT_EQ(CursorRow(), 4);
  // The 160 characters fill rows 4 and 5 exactly and leave the cursor pending on row 5, so the
  // line end reaches row 6 without a blank row between.
  PrintLine(std::string(160, 'c'));
  EXPECT_EQ(Trimmed(4), std::string(80, 'c'));
  EXPECT_EQ(Trimmed(5), std::string(80, 'c'));
  EXPECT_EQ(CursorRow(), 6);
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  for (int row = 1; row <= 25; ++row) {
    MoveCursor(row, 1);
    PrintText("row " + std::to_string(row));
  }
  // Colours other than the fixture's show that the new row 24 takes those in force at the scroll,
  // not those of the old cells.
  SetColours(7, 0);
  MoveCursor(24, 1);
  PrintLine("");
  EXPECT_EQ(Trimmed(1), "row 2");
  EXPECT_EQ(Trimmed(23), "row 24");
  EXPECT_EQ(Trimmed(24), "");
  EXPECT_EQ(ColourRuns(24), "1-80: 7/0");  // comes up in the current colours
  EXPECT_EQ(Trimmed(25), "row 25");
  EXPECT_EQ(CursorRow(), 24);
}

TEST_F(ConsoleTest, LineEndOnRow25ScrollsAndMovesToRow24) {
  MoveCursor(1, 1);
  PrintText("top");
  MoveCursor(25, 1);
  PrintText("bar");
  PrintLine("");
  EXPECT_EQ(Trimmed(25), "bar");
  // Row 1 now holds the former row 2, which was blank; "top" has scrolled away although the line
  // end came from row 25.
  EXPECT_EQ(Trimmed(1), "");
  EXPECT_EQ(CursorRow(), 24);
}

TEST_F(ConsoleTest, WritingRow25ThroughColumn80ScrollsNothing) {
  MoveCursor(1, 1);
  PrintText("top");
  MoveCursor(25, 1);
  PrintText(std::string(80, 'z'));
  EXPECT_EQ(Trimmed(1), "top");
  EXPECT_EQ(Trimmed(25), std::string(80, 'z'));
  EXPECT_EQ(CursorRow(), 24);  // a further character would scroll first
}

TEST_F(ConsoleTest, PendingAtRow24TheNextCharacterScrollsFirst) {
  MoveCursor(1, 1);
  PrintText("top");
  MoveCursor(24, 1);
  PrintText(std::string(80, 'y'));
  EXPECT_EQ(Trimmed(1), "top");
  // Only this character triggers the delayed line end: the row of y moves up to row 23 and "n"
  // starts the fresh row 24.
  PrintText("n");
  EXPECT_EQ(Trimmed(1), "");
  EXPECT_EQ(Trimmed(23), std::string(80, 'y'));
  EXPECT_EQ(Trimmed(24), "n");
}

TEST_F(ConsoleTest, TabToColumnWritesBlanksUpToTheColumn) {
  SetColours(15, 4);
  MoveCursor(25, 1);
  // Writes 33 blanks, columns 1 to 33, and stops with the cursor on 34 without writing that cell.
  TabToColumn(34);
  EXPECT_EQ(CurrentScreen().column, 34);
  EXPECT_EQ(ColourRuns(25, 1, 33), "1-33: 15/4");
  PrintText("abc");
  TabToColumn(80);
  EXPECT_EQ(CurrentScreen().column, 80);
  EXPECT_EQ(ColourRuns(25, 37, 79), "37-79: 15/4");
  // The second tab filled columns 37 to 79 only, so column 80 still has the colours of the cleared
  // screen.
  EXPECT_EQ(ColourRuns(25, 80, 80), "80: 14/1");
}

TEST_F(ConsoleTest, TabToColumnEndsTheLineWhenAlreadyPastIt) {
  MoveCursor(3, 10);
  // Column 10 is past 5, so the line ends first and four blanks on row 4 then lead to column 5.
  TabToColumn(5);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CurrentScreen().column, 5);
  MoveCursor(3, 5);
  TabToColumn(5);  // at the column already: nothing to write
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ConsoleTest, MoveCursorClampsAndClearsThePendingState) {
  MoveCursor(1, 1);
  PrintText(std::string(80, 'a'));
  MoveCursor(99, -3);
  EXPECT_FALSE(CurrentScreen().pending);
  EXPECT_EQ(CurrentScreen().row, 25);
  EXPECT_EQ(CurrentScreen().column, 1);
}

TEST_F(ConsoleTest, ColoursApplyToLaterOutputOnly) {
  PrintText("ab");
  SetColours(0, 7);
  PrintText("cd");
  EXPECT_EQ(ColourRuns(1, 1, 5), "1-2: 14/1; 3-4: 0/7; 5: 14/1");
  SetColours(31, 9);  // out of range: only the palette's bits count
  EXPECT_EQ(CurrentScreen().foreground, 15);
  EXPECT_EQ(CurrentScreen().background, 1);
}

// A row drawn over for a while and put back: the cursor, the pending state and the
// colours in force stay as they were throughout, and nothing scrolls.
TEST_F(ConsoleTest, ARowDrawnOverComesBackAsItWas) {
  MoveCursor(24, 1);
  SetColours(3, 1);
  PrintText(std::string(75, 'q'));
  SetColours(0, 7);
  // With the 75 characters before, these five fill the row to column 80, which gives the pending
  // state the test needs, and two colour runs to restore.
  PrintText("abcde");
  ASSERT_TRUE(CurrentScreen().pending);
  const RowCells saved = SaveRow(24);
  // The text is 96 characters long: 6 and then 90. The row takes 80, so 74 of the o remain.
  DrawOverRow(24, "Over \xFA" + std::string(90, 'o'), Colours{15, 4});
  EXPECT_EQ(Trimmed(24), "Over \xFA" + std::string(74, 'o'));
  EXPECT_EQ(ColourRuns(24), "1-80: 15/4");
  DrawOverRow(24, "short", Colours{15, 4});
  EXPECT_EQ(Trimmed(24), "short");
  EXPECT_TRUE(CurrentScreen().pending);
  EXPECT_EQ(CurrentScreen().foreground, 0);
  // Had anything scrolled, the row of q would have moved up to row 23.
  EXPECT_EQ(Trimmed(23), "");
  RestoreRow(24, saved);
  EXPECT_EQ(Trimmed(24), std::string(75, 'q') + "abcde");
  EXPECT_EQ(ColourRuns(24), "1-75: 3/1; 76-80: 0/7");
  EXPECT_TRUE(CurrentScreen().pending);
}

// Swapped cells keep their colours, shown exchanged, until they are written again.
TEST_F(ConsoleTest, SwappedCellsStaySwappedUntilWrittenAgain) {
  MoveCursor(5, 1);
  PrintText("a needle here");
  SwapCellColours(5, 3, 8);
  SwapCellColours(5, 5, 9);  // overlapping: still swapped once
  SwapCellColours(5, 79, 99);
  EXPECT_EQ(ColourRuns(5), "1-2: 14/1; 3-9: 14/1 swapped; 10-78: 14/1; 79-80: 14/1 swapped");
  EXPECT_EQ(Trimmed(5), "a needle here");
  MoveCursor(5, 4);
  // Rewriting one cell inside the swapped stretch clears the mark there only, which splits the run
  // into column 3 and columns 5 to 9.
  PrintText("E");
  EXPECT_EQ(ColourRuns(5, 1, 10),
            "1-2: 14/1; 3: 14/1 swapped; 4: 14/1; 5-9: 14/1 swapped; 10: 14/1");
  ClearScreen();
  EXPECT_EQ(ColourRuns(5), "1-80: 14/1");
}

TEST_F(ConsoleTest, WaitKeyGivesQueuedKeysOnceAndEndsTheScriptWhenNoneAreLeft) {
  ScriptKeys("e");
  ScriptIdle();
  ScriptKey(ExtendedKey(72));
  ScriptIdle();
  EXPECT_EQ(WaitKey(), "e");
  // The length is given because the text begins with a zero byte, which would otherwise end it.
  EXPECT_EQ(WaitKey(), std::string("\0H", 2));
  EXPECT_THROW(WaitKey(), ScriptEnded);
}

TEST_F(ConsoleTest, DiscardTypedKeysDropsTheKeysTypedAheadOnly) {
  ScriptKeys("ab");
  // The idle mark separates keys already typed from those still to come: the discard drops "ab"
  // and stops here, so "c" survives.
  ScriptIdle();
  ScriptKeys("c");
  DiscardTypedKeys();
  EXPECT_EQ(WaitKey(), "c");
}

// Long work calls ServiceConsole between blocks: it must neither take the keys typed
// meanwhile nor count as a wait that shows the screen.
TEST_F(ConsoleTest, ServiceConsoleReachesTheBackendAndLeavesTheKeysTyped) {
  ScriptKeys("x");
  ServiceConsole();
  ServiceConsole();
  EXPECT_EQ(ScriptedServices(), 2);
  // Servicing has its own backend call and count, so it must leave the count of shows at zero.
  EXPECT_EQ(ScriptedShows(), 0);
  EXPECT_EQ(WaitKey(), "x");
  ScriptReset();
  EXPECT_EQ(ScriptedServices(), 0);
}

}  // namespace

namespace {

// The farewell travels with the end, so that it can be written once the terminal is
// restored; the plain end has none.
TEST(EndProgramTest, CarriesTheFarewellWithTheStatus) {
  ScriptReset();
  // The scripted end throws ProgramEnded instead of exiting, which lets the test read the status
  // and farewell. FAIL is reached only if EndProgram returns normally.
  try {
    EndProgram(1, "starsift: card.inf: File not found");
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.farewell, "starsift: card.inf: File not found");
  }
  try {
    EndProgram(0);
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.farewell, "");
  }
}

}  // namespace
