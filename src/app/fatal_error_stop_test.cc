/*
 * Runs the fatal error stop on a scripted console, where keys come from a script and the end of
 * the program arrives as a ProgramEnded exception. The tests then read back the screen, the status
 * and the farewell. ScriptReset comes first in each, so that no keys or screen carry over.
 */
#include "app/fatal_error_stop.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

// On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, which gives an empty
// string.
std::string Trimmed(int row) {
  std::string text = RowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(FatalErrorStopTest, ReportsAtTheCursorAndEndsWithStatusOneAfterAFreshKey) {
  ScriptReset();
  SetColours(14, 1);
  ClearScreen();
  MoveCursor(5, 1);
  PrintText("listed");
  ScriptKeys("ab");  // typed before the failure: discarded after the pause
  // Parts the keys already waiting from the one that arrives later, which alone may end the wait.
  ScriptIdle();
  ScriptKeys("x");
  int status = -1;
  try {
    FatalErrorStop(CardFailure{kFileNotFound, {0x0001, 0x0010}, "card.inf", 0, {}});
  } catch (const ProgramEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Trimmed(5), "listed");
  EXPECT_EQ(Trimmed(6), "File not found in module RATINGS  at address 0001:0010");
  EXPECT_EQ(Trimmed(7), "");
  EXPECT_EQ(Trimmed(8), "Hit any key to return to system");
  // The text began on row 5; the report's four line ends, two before the prompt's blank row is
  // passed and one after the key, leave the cursor on row 9.
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(ColourRuns(6), "1-80: 14/1");
  EXPECT_EQ(ScriptedPauses(), 1);
  EXPECT_EQ(ScriptedKeysLeft(), 0);
}

// With no keys scripted the wait runs out of script, so ScriptEnded shows that the stop did not
// end the program by itself.
TEST(FatalErrorStopTest, WaitsForAKeyWhenNoneIsQueued) {
  ScriptReset();
  EXPECT_THROW(FatalErrorStop(CardFailure{
                   kInputPastEndOfFile, {0x0001, 0x0020}, "card.ovv", 3, "the title of card 3"}),
               ScriptEnded);
}

}  // namespace

namespace {

TEST(FatalErrorStopTest, HandsTheFarewellToTheEnd) {
  ScriptReset();
  ScriptIdle();
  ScriptKeys("x");
  try {
    FatalErrorStop(CardFailure{kFileNotFound, {0x0001, 0x0010}, "card.inf", 0, {}},
                   "starsift: card.inf: File not found");
    FAIL() << "FatalErrorStop returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.farewell, "starsift: card.inf: File not found");
  }
}

}  // namespace
