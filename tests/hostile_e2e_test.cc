// Hostile card files on a real terminal: escape sequences in titles and lines, and counts
// far beyond any collection. Bytes from the files must reach the terminal only as code
// page 437 glyphs, and every count must end in the right way with little memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "e2e_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr char kCaption[] = "Matches in circuit with a rating of DUD";
// Far above the program's few megabytes (and the sanitizers' own, in their build), far
// below anything sized from a huge count.
#if defined(STARSIFT_SANITIZED)
constexpr long kMemoryBoundKilobytes = 32 * 1024;
#else
constexpr long kMemoryBoundKilobytes = 16 * 1024;
#endif

// The program's peak resident memory so far, from /proc.
long PeakKilobytes(const PtyProgram& program) {
  std::ifstream status("/proc/" + std::to_string(program.pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// A row as the terminal shows it: the glyphs of the bytes, blanks to column 80.
std::string ShownRow(const std::string& bytes) {
  return Cp437ToUtf8(bytes + std::string(80 - bytes.size(), ' '));
}

class HostileFilesTest : public EndToEndTest {
 protected:
  // Starts the program on the files and accepts the dialog's Equal to "DUD" with "o".
  void StartSearch(const std::vector<FileBytes>& files) {
    StartInFolder(files);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  }

  // Waits until rows 3 to 23 show the listed lines (as glyphs) over blank rows; row 24
  // holds the status line while the listing waits.
  bool WaitForListing(const Rows& listed) {
    const auto matches = [&] {
      for (int row = 3; row <= 23; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 3);
        const std::string expected = ShownRow(i < listed.size() ? listed[i] : "");
        if (ScreenRowText(program_, row) != expected) return false;
      }
      return true;
    };
    return WaitUntil(program_, matches);
  }
};

TEST_F(HostileFilesTest, EscapeSequencesInTitlesAndLinesShowAsGlyphs) {
  const std::string title = "Title \x1b]0;pwned\x07 \x1b[2J\x1b[H end";
  const Rows body = {
      "A vs. B \x1b[2J\x1b[H\x1b[10;10H\x1b[31mred",
      "\x1b]0;window title\x07\x1b]2;other title\x1b\\",
      "\x1b]8;;http://example.invalid/\x1b\\link\x1b]8;;\x1b\\ \x9b"
      "2J \x9d"
      "0;x\x07 \x0e\x0f\x7f",
      "Rating: DUD",
  };
  std::string card = "5\r\n3\r\n";
  for (const std::string& line : body) card += line + "\r\n";
  StartSearch({{"card.inf", "1\r\n"}, {"card.ovv", title + "\r\n"}, {"cardra.001", card}});
  if (HasFatalFailure()) return;

  Rows listed = {"", title, std::string(title.size(), '-')};
  listed.insert(listed.end(), body.begin(), body.end());
  ASSERT_TRUE(WaitForListing(listed)) << ScreenDump(program_);
  // Nothing else on the screen moved or changed.
  EXPECT_EQ(ScreenRowText(program_, 1), ShownRow(kCaption));
  EXPECT_EQ(ScreenColourRuns(program_, 2), "1-80: 3/1");
  EXPECT_EQ(ScreenRowText(program_, 25),
            std::string(33, ' ') + "Starsift v1.0" + std::string(34, ' '));
  EXPECT_EQ(ScreenColourRuns(program_, 25), "1-80: 15/4");
  EXPECT_EQ(ScreenColourRuns(program_, 6), "1-80: 14/1");
  // No window title, hyperlink or bell reached the terminal.
  EXPECT_EQ(program_.title, "");
  EXPECT_EQ(program_.bells, 0);
  EXPECT_EQ(program_.output.find("\x1b]"), std::string::npos);
  EXPECT_EQ(program_.output.find('\x07'), std::string::npos);

  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0);
}

struct HostileCount {
  const char* name;
  std::string card_count;
  std::string card_text;
  // The fatal error message, or empty when the search lists `listed` and ends normally.
  std::string fatal;
  Rows listed;
};

TEST_F(HostileFilesTest, HugeAndNegativeCountsEndRightInLittleMemory) {
  const Rows listed_block = {"", "Card", "----", "A vs. B", "Rating: DUD"};
  const HostileCount cases[] = {
      {"card count 1E30", "1E30", "", "Input past end of file", {}},
      {"card count -1E30", "-1E30", "", "Subscript out of range", {}},
      {"card count &HFFFFFFFF", "&HFFFFFFFF", "", "Input past end of file", {}},
      {"line count 1E30", "1", "1E30\r\nRating: DUD\r\n", "Input past end of file", {}},
      {"line count -1E30", "1", "-1E30\r\nRating: DUD\r\n", "Subscript out of range", {}},
      {"line count &HFFFFFFFF", "1", "&HFFFFFFFF\r\nA\r\n", "Input past end of file", {}},
      {"block count 1E30", "1", "3\r\n1E30\r\nA vs. B\r\nRating: DUD\r\n", "", listed_block},
      {"block count &HFFFFFFFF", "1", "3\r\n&HFFFFFFFF\r\nA vs. B\r\nRating: DUD\r\n", "",
       listed_block},
      {"block count -1E30",
       "1",
       "3\r\n-1E30\r\n1\r\nRating: DUD\r\n",
       "",
       {"", "Card", "----", "Rating: DUD"}},
  };
  for (const HostileCount& c : cases) {
    SCOPED_TRACE(c.name);
    StopAndRemove();
    StartSearch({{"card.inf", c.card_count + "\r\n"},
                 {"card.ovv", "Card\r\nOther card\r\n"},
                 {"cardra.001", c.card_text}});
    if (HasFatalFailure()) return;
    if (c.fatal.empty()) {
      ASSERT_TRUE(WaitForListing(c.listed)) << ScreenDump(program_);
      EXPECT_LT(PeakKilobytes(program_), kMemoryBoundKilobytes);
      SendText(program_, "x");
      EXPECT_EQ(WaitForExit(program_), 0);
      continue;
    }
    ASSERT_TRUE(WaitForText(program_, c.fatal + " in module RATINGS")) << ScreenDump(program_);
    EXPECT_LT(PeakKilobytes(program_), kMemoryBoundKilobytes);
    // The stop throws away keys typed during its pause: press until it ends.
    PressKeysUntilExit(program_);
    EXPECT_EQ(WaitForExit(program_, 1000), 1);
  }
}

}  // namespace
