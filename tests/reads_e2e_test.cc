// Reads that never trap the user, in a real terminal: a stop request during a long read,
// End's read included, files that are not regular files, a dangling link, and the
// screen kept current while a slow file is read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

constexpr char kCaption[] = "Matches in circuit with a rating of DUD";
// A card-text file of this many NUL bytes takes seconds to read and no disk space.
constexpr std::uintmax_t kSparseBytes = std::uintmax_t{4} << 30;

// Thirty-one cards: the first one's entry matches "Equal to DUD"; card 31 lives in
// cardra.002, which each test makes as it needs.
std::vector<FileBytes> ThirtyOneCards() {
  std::string titles;
  std::string text;
  for (int c = 1; c <= 31; ++c) titles += "Card " + std::to_string(c) + "\r\n";
  text += "2\r\n1\r\nRating: DUD\r\n";
  for (int c = 2; c <= 30; ++c) text += "0\r\n";
  return {{"card.inf", "31\r\n"}, {"card.ovv", titles}, {"cardra.001", text}};
}

class ReadsEndToEndTest : public EndToEndTest {
 protected:
  std::filesystem::path PathOf(const std::string& name) const {
    return std::filesystem::path(directory_) / name;
  }

  // Makes cardra.002 a sparse file of NULs: card 31's line count is read for seconds.
  void MakeLongFile() const {
    std::ofstream(PathOf("cardra.002"));
    std::filesystem::resize_file(PathOf("cardra.002"), kSparseBytes);
  }
};

TEST_F(ReadsEndToEndTest, TheScreenStaysCurrentWhileASlowFileIsRead) {
  StartInFolder(ThirtyOneCards());
  ASSERT_FALSE(HasFatalFailure());
  MakeLongFile();
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  // The header and card 1's entry show while card 31 is still being read.
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 6, "Rating: DUD", 1000)) << ScreenDump(program_);
  EXPECT_TRUE(ScreenRowText(program_, 4).starts_with("Card 1"));
  EXPECT_FALSE(program_.exited);
}

TEST_F(ReadsEndToEndTest, StopRequestsEndALongReadAtOnce) {
  const struct {
    const char* name;
    int signal;  // 0: Ctrl-C typed
    int status;
  } cases[] = {{"Ctrl-C", 0, 128 + SIGINT},
               {"SIGTERM", SIGTERM, 128 + SIGTERM},
               {"SIGHUP", SIGHUP, 128 + SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopAndRemove();
    StartInFolder(ThirtyOneCards());
    ASSERT_FALSE(HasFatalFailure());
    MakeLongFile();
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
    ASSERT_TRUE(WaitForRowText(program_, 6, "Rating: DUD", 1000)) << ScreenDump(program_);
    const auto asked = std::chrono::steady_clock::now();
    if (c.signal == 0) {
      SendBytes(program_, "\x03");
    } else {
      kill(program_.pid, c.signal);
    }
    EXPECT_EQ(WaitForExit(program_, 1000), c.status);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_TRUE(TerminalModesRestored(program_));
    EXPECT_FALSE(program_.alternate_screen);
  }
}

// End reads on through every card: a stop request ends that read as any other, and the
// page it was asked on stands meanwhile, its status line gone.
TEST_F(ReadsEndToEndTest, AStopRequestEndsTheReadOfEnd) {
  std::vector<FileBytes> files = ThirtyOneCards();
  // Card 1's entry fills the first page: the listing waits there before card 31.
  std::string text = "18\r\n16\r\nRating: DUD\r\n";
  for (int k = 1; k <= 16; ++k) text += "Line " + std::to_string(k) + "\r\n";
  for (int c = 2; c <= 30; ++c) text += "0\r\n";
  files[2].bytes = text;
  StartInFolder(files);
  ASSERT_FALSE(HasFatalFailure());
  MakeLongFile();
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 24, "More")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_END);
  ASSERT_TRUE(WaitForRowText(program_, 24, std::string(80, ' '), 1000)) << ScreenDump(program_);
  PumpFor(program_, 300);
  ASSERT_FALSE(program_.exited);
  EXPECT_TRUE(ScreenRowText(program_, 22).starts_with("Line 16")) << ScreenDump(program_);
  const auto asked = std::chrono::steady_clock::now();
  SendBytes(program_, "\x03");
  EXPECT_EQ(WaitForExit(program_, 1000), 128 + SIGINT);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  EXPECT_TRUE(TerminalModesRestored(program_));
}

TEST_F(ReadsEndToEndTest, OnlyRegularFilesAreRead) {
  const struct {
    const char* name;
    const char* file;
    bool fifo;  // otherwise a link to nowhere
    const char* message;
  } cases[] = {
      {"FIFO as card.inf", "card.inf", true, "Path/File access error"},
      {"FIFO as cardra.001", "cardra.001", true, "Path/File access error"},
      {"dangling link as cardra.001", "cardra.001", false, "File not found"},
      {"dangling link as card.ovv", "card.ovv", false, "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopAndRemove();
    StartInFolder(ThirtyOneCards());
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::remove(PathOf(c.file));
    if (c.fifo) {
      ASSERT_EQ(mkfifo(PathOf(c.file).c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(PathOf("nowhere"), PathOf(c.file));
    }
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
    ASSERT_TRUE(WaitForText(program_, std::string(c.message) + " in module RATINGS", 1000))
        << ScreenDump(program_);
    EXPECT_EQ(PressKeysUntilExit(program_), 1);
  }
}

}  // namespace
