// Card files that change while the program runs, in a real terminal: a page shown again
// reads the files again and must find them as they were first read, and a file not yet
// reached is read as it is when its cards come.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "program_run.h"

namespace {

constexpr char kCaption[] = "Matches in circuit with a rating of DUD";

// One card of the collection below: an entry of five rows (a blank, the title, its
// underline and two body lines) matching Equal to DUD, or no entry.
std::string Entry(const std::string& word, int c) {
  return "3\r\n1\r\nRating: DUD\r\n" + word + " card " + std::to_string(c) + "\r\n";
}

// The text of cardra.003, cards 61 to 65, each an entry whose last line is `word`.
std::string ThirdFile(const std::string& word) {
  std::string text;
  for (int c = 61; c <= 65; ++c) text += Entry(word, c);
  return text;
}

// 65 cards in three files. Cards 1 to 10 and 61 to 65 have an entry, the others none: the
// first two pages list cards 1 to 8, the third cards 9, 10, 61 and 62, the fourth 63 and
// 64 and the last 65.
std::vector<FileBytes> ThreeFiles() {
  std::string titles;
  for (int c = 1; c <= 65; ++c) titles += "Card " + std::to_string(c) + "\r\n";
  std::string first;
  for (int c = 1; c <= 30; ++c) first += c <= 10 ? Entry("Winner", c) : "0\r\n";
  std::string second;
  for (int c = 31; c <= 60; ++c) second += "0\r\n";
  return {{"card.inf", "65\r\n"},
          {"card.ovv", titles},
          {"cardra.001", first},
          {"cardra.002", second},
          {"cardra.003", ThirdFile("Champion")}};
}

class RereadsEndToEndTest : public EndToEndTest {
 protected:
  std::filesystem::path PathOf(const std::string& name) const {
    return std::filesystem::path(directory_) / name;
  }

  // Puts a new file with these bytes in the place of `name`, as sed -i does.
  void Replace(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path fresh = PathOf(name + ".new");
    std::ofstream(fresh, std::ios::binary) << bytes;
    std::filesystem::rename(fresh, PathOf(name));
  }

  std::string Rows() const {
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += ScreenRowText(program_, row) + "\n";
    return rows;
  }

  // Sends a key and waits until the screen changes or the program ends.
  void NextPage() {
    const std::string before = Rows();
    SendText(program_, "x");
    WaitUntil(program_, [&] { return program_.exited || Rows() != before; });
    PumpFor(program_, 30);
  }

  // Pages on until the text shows, the fatal error stop stands or the program ends;
  // every page on the way must not show `never`.
  bool PageUntil(const std::string& text, const std::string& never) {
    for (int page = 0; page < 10; ++page) {
      EXPECT_FALSE(ScreenHasText(program_, never)) << ScreenDump(program_);
      if (ScreenHasText(program_, text)) return true;
      if (program_.exited || ScreenHasText(program_, " in module RATINGS")) return false;
      NextPage();
    }
    return false;
  }
};

TEST_F(RereadsEndToEndTest, APageShownAgainFailsWhenALaterFileChangedSince) {
  // Standard error goes to a file, for the diagnosis.
  PtyOptions options;
  options.arguments = {"-c", "exec \"$0\" 2>err", STARSIFT_BINARY};
  options.binary = "/bin/sh";
  StartInFolder(ThreeFiles(), options);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption)) << ScreenDump(program_);
  ASSERT_TRUE(PageUntil("Champion card 63", "CHAMPION")) << ScreenDump(program_);

  // The page before lists cards 61 and 62, from the file that has changed since, as
  // sed -i s/Champion/CHAMPION/ cardra.003 changes it.
  Replace("cardra.003", ThirdFile("CHAMPION"));
  SendKey(program_, VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForText(program_, "Path/File access error in module RATINGS"))
      << ScreenDump(program_);
  EXPECT_FALSE(ScreenHasText(program_, "CHAMPION")) << ScreenDump(program_);
  EXPECT_EQ(PressKeysUntilExit(program_), 1);
  EXPECT_EQ(ReadWhole(PathOf("err")),
            "starsift: cardra.003: Path/File access error (the file changed since it was first "
            "read)\n");
}

TEST_F(RereadsEndToEndTest, AFileNotYetReachedIsReadAsItIsWhenItsCardsCome) {
  const struct {
    const char* name;
    bool remove;
    std::string bytes;  // the file's new contents, when it stays
    const char* shown;  // what paging on comes to
  } cases[] = {
      {"removed", true, "", "File not found in module RATINGS"},
      {"emptied", false, "", "Input past end of file in module RATINGS"},
      {"cut short", false, ThirdFile("Champion").substr(0, 25), "Input past end of file in module"},
      {"replaced", false, ThirdFile("Loser"), "Loser card 65"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopAndRemove();
    StartInFolder(ThreeFiles());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
    // Page 1 waits, with cards 1 to 4.
    ASSERT_TRUE(WaitForText(program_, "Winner card 4")) << ScreenDump(program_);
    if (c.remove) {
      std::filesystem::remove(PathOf("cardra.003"));
    } else {
      Replace("cardra.003", c.bytes);
    }
    EXPECT_TRUE(PageUntil(c.shown, "Champion")) << ScreenDump(program_);
  }
}

}  // namespace
