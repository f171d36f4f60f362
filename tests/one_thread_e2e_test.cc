// The program runs on one thread: a full-screen search over many card-text files, seen
// from outside while it waits at a page break.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

// Forty card-text files of thirty cards, each card one entry matching Equal to DUD.
std::vector<FileBytes> FortyFiles() {
  std::vector<FileBytes> files = {{"card.inf", "1200\r\n"}, {"card.ovv", ""}};
  for (int c = 1; c <= 1200; ++c) files[1].bytes += "Card " + std::to_string(c) + "\r\n";
  for (int f = 1; f <= 40; ++f) {
    std::string text;
    for (int c = 30 * (f - 1) + 1; c <= 30 * f; ++c) {
      text += "3\r\n1\r\nRating: DUD\r\nWinner card " + std::to_string(c) + "\r\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "cardra.%03d", f);
    files.push_back({name, text});
  }
  return files;
}

// The threads of the process, one entry each in /proc/PID/task.
int ThreadCount(pid_t pid) {
  int threads = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    (void)entry;
    ++threads;
  }
  return threads;
}

using OneThreadEndToEndTest = EndToEndTest;

TEST_F(OneThreadEndToEndTest, ASearchRunsOnOneThread) {
  StartInFolder(FortyFiles());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  // Page 1 waits; then page 2, after the first file was read on.
  ASSERT_TRUE(WaitForText(program_, "Winner card 4")) << ScreenDump(program_);
  EXPECT_EQ(ThreadCount(program_.pid), 1);
  SendText(program_, "x");
  ASSERT_TRUE(WaitForText(program_, "Winner card 8")) << ScreenDump(program_);
  EXPECT_EQ(ThreadCount(program_.pid), 1);
}

}  // namespace
