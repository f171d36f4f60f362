// The program as a user meets it: started on a pseudo-terminal, read back through libvterm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

constexpr int kYellow = 14;
constexpr int kBlue = 1;
constexpr int kCyan = 3;
constexpr char kDudCaption[] = "Matches in circuit with a rating of DUD";
constexpr char kHitAnyKey[] = "Hit any key to return to system";

// A small collection that reads without a fatal error: two cards, nothing rated DUD.
std::vector<FileBytes> SmallCollection() {
  return {
      {"card.inf", "2\r\n"},
      {"card.ovv", "Harbor Hall Open\r\nNight of Knots\r\n"},
      {"cardra.001",
       "3\r\n1\r\nAldo Vance vs. Pim Kestrel\r\nRating: ***\r\n"
       "2\r\nNotes only\r\nRating: ** 1/2\r\n"},
  };
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// True when the row reads "<message> in module RATINGS  at address XXXX:XXXX" (hex
// digits) followed by blanks only.
bool IsFatalReport(const std::string& row, const std::string& message) {
  const std::string lead = message + " in module RATINGS  at address ";
  if (!row.starts_with(lead)) return false;
  const std::string address = row.substr(lead.size(), 9);
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    const bool ok = i == 4 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!ok) return false;
  }
  return address.size() == 9 &&
         row.find_first_not_of(' ', lead.size() + address.size()) == std::string::npos;
}

// The screen row holding the text, or 0.
int RowWith(const PtyProgram& program, const std::string& text) {
  for (int row = 1; row <= program.rows; ++row) {
    if (ScreenRowText(program, row).find(text) != std::string::npos) return row;
  }
  return 0;
}

void ExpectTerminalRestored(const PtyProgram& program) {
  EXPECT_FALSE(program.alternate_screen) << "still on the alternate screen";
  EXPECT_TRUE(program.cursor_visible) << "cursor left hidden";
  termios modes;
  ASSERT_TRUE(TerminalModes(program, modes));
  EXPECT_NE(modes.c_lflag & ECHO, 0u) << "echo left off";
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "canonical mode left off";
}

class FoundationTest : public EndToEndTest {
 protected:
  void Start(const std::vector<FileBytes>& files, const std::string& term = "xterm-256color") {
    PtyOptions options;
    options.term = term;
    StartInFolder(files, options);
  }
};

// The first screen, dialog or results, is yellow on blue outside what is drawn on it;
// row 24, column 80 stays blank on both. Checked with 256 colours and with 8, where
// yellow is bold brown.
TEST_F(FoundationTest, StartsInYellowOnBlue) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    Start(SmallCollection(), term);
    ASSERT_TRUE(WaitForCell(program_, 24, 80, ' ', kYellow, kBlue)) << ScreenDump(program_);
    EXPECT_TRUE(program_.alternate_screen);
    EXPECT_FALSE(program_.cursor_visible);
    StopAndRemove();
  }
}

TEST_F(FoundationTest, ReadsCollectionAndEndsOnAnyKeyWithTerminalRestored) {
  Start(SmallCollection());
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 25, "Starsift v1.0")) << ScreenDump(program_);
  ASSERT_TRUE(WaitForCell(program_, 2, 80, U'─', kCyan, kBlue)) << ScreenDump(program_);
  EXPECT_TRUE(ScreenRowText(program_, 1).starts_with(kDudCaption)) << ScreenDump(program_);
  EXPECT_EQ(ScreenColourRuns(program_, 25), "1-80: 15/4");
  EXPECT_EQ(ScreenCellLook(program_, 25, 34).glyph, U'S');
  // Nothing in the collection is a dud, so the results stay empty.
  EXPECT_EQ(RowWith(program_, "Harbor Hall Open"), 0) << ScreenDump(program_);
  EXPECT_EQ(program_.bells, 0);

  // An extended key ends the final wait as well as a character would.
  SendKey(program_, VTERM_KEY_DOWN);
  EXPECT_EQ(WaitForExit(program_), 0) << ScreenDump(program_);
  ExpectTerminalRestored(program_);
}

// Read failures stop the program over the results screen with the fatal error report;
// after a key it ends with status 1 and the terminal as it was.
TEST_F(FoundationTest, ReadFailureShowsFatalErrorAndExitsWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<FileBytes> files;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no card.inf", {{"card.ovv", "A\r\n"}, {"cardra.001", "0\r\n"}}, "File not found"},
      {"short card.ovv",
       {{"card.inf", "2\r\n"}, {"card.ovv", "Only one\r\n"}, {"cardra.001", "0\r\n0\r\n"}},
       "Input past end of file"},
      // Cards 1-30 read from cardra.001, then card 31 is due from a file that is not there.
      {"no cardra.002 for card 31",
       {{"card.inf", "31\r\n"},
        {"card.ovv", Repeated("Title\r\n", 31)},
        {"cardra.001", Repeated("0\r\n", 30)}},
       "File not found"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Start(test.files);
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
    ASSERT_TRUE(WaitForText(program_, kHitAnyKey)) << ScreenDump(program_);

    int row = RowWith(program_, test.message);
    ASSERT_GT(row, 2) << ScreenDump(program_);
    EXPECT_TRUE(IsFatalReport(ScreenRowText(program_, row), test.message)) << ScreenDump(program_);
    EXPECT_EQ(ScreenRowText(program_, row + 1), std::string(80, ' '));
    EXPECT_TRUE(ScreenRowText(program_, row + 2).starts_with(kHitAnyKey));
    EXPECT_EQ(ScreenColourRuns(program_, row, 1, 10), "1-10: 14/1");
    // The report stands below the results header, which stays.
    EXPECT_TRUE(ScreenRowText(program_, 1).starts_with(kDudCaption));

    EXPECT_EQ(PressKeysUntilExit(program_), 1) << ScreenDump(program_);
    ExpectTerminalRestored(program_);
    StopAndRemove();
  }
}

// The shipped sample collection reads to its end: every page of results is paged
// through and the program ends normally.
TEST_F(FoundationTest, SampleCollectionReadsToTheEnd) {
  ASSERT_TRUE(StartProgram(program_, {.working_directory = SampleDirectory()})) << program_.error;
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  for (int page = 0; page < 100 && !program_.exited; ++page) {
    ASSERT_TRUE(WaitForRowText(program_, 25, "Starsift v1.0")) << ScreenDump(program_);
    PumpFor(program_, 50);
    ASSERT_FALSE(ScreenHasText(program_, kHitAnyKey)) << ScreenDump(program_);
    SendText(program_, " ");
    PumpFor(program_, 50);
  }
  EXPECT_EQ(WaitForExit(program_), 0) << ScreenDump(program_);
}

}  // namespace
