// Leaving, paging and finding in a real terminal: Enter and Esc in the dialog, Esc in
// each rating field, at a page break, at the final wait and in the find prompt; PgUp,
// Home and End over a listing of several pages; finding text forward and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

using Screen = std::vector<std::string>;

constexpr char kCaption[] = "Matches in circuit with a rating of DUD";

// Twelve cards of one entry each: a block whose body is the "Rating: DUD" line and
// `body` further lines, so that entries of 17 body lines fill a page each and shorter
// ones let pages begin inside entries.
std::vector<FileBytes> Collection(int cards, int body) {
  std::string titles;
  std::string text;
  for (int c = 1; c <= cards; ++c) {
    titles += "Card " + std::to_string(c) + "\r\n";
    text += std::to_string(body + 2) + "\r\n" + std::to_string(body) + "\r\nRating: DUD\r\n";
    for (int k = 1; k <= body; ++k) {
      text += "card " + std::to_string(c) + " line " + std::to_string(k) + "\r\n";
    }
  }
  return {{"card.inf", std::to_string(cards) + "\r\n"}, {"card.ovv", titles}, {"cardra.001", text}};
}

class KeysEndToEndTest : public EndToEndTest {
 protected:
  // Every row with its colours, as the terminal shows them.
  Screen Shown() const {
    Screen rows;
    for (int row = 1; row <= 25; ++row) {
      rows.push_back(ScreenRowText(program_, row) + ScreenColourRuns(program_, row));
    }
    return rows;
  }

  // Starts the program over the files and accepts the dialog: the listing follows.
  void StartListing(const std::vector<FileBytes>& files) {
    StartInFolder(files);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AcceptDialog(program_));
  }

  // Waits until the screen shows `expected` and stays so.
  bool WaitForScreen(const Screen& expected) {
    return WaitUntil(program_, [&] { return Shown() == expected; });
  }

  // Sends a key and waits until the screen is no longer `before`.
  Screen KeyToNextScreen(VTermKey key, const Screen& before) {
    SendKey(program_, key);
    WaitUntil(program_, [&] { return Shown() != before; });
    PumpFor(program_, 50);
    return Shown();
  }

  Screen TextToNextScreen(const std::string& text, const Screen& before) {
    SendText(program_, text);
    WaitUntil(program_, [&] { return Shown() != before; });
    PumpFor(program_, 50);
    return Shown();
  }

  // The ten cells of a rating field from its first column, as ASCII.
  std::string FieldText(int row, int column) const {
    std::string text;
    for (int k = 0; k < 10; ++k) {
      text.push_back(static_cast<char>(ScreenCellLook(program_, row, column + k).glyph));
    }
    return text;
  }

  // The columns of a row shown in reverse video, as runs such as "1-11".
  std::string ReversedColumns(int row) const {
    std::string runs;
    for (int column = 1; column <= 80; ++column) {
      if (!ScreenCellLook(program_, row, column).reverse) continue;
      int last = column;
      while (last < 80 && ScreenCellLook(program_, row, last + 1).reverse) ++last;
      if (!runs.empty()) runs += ", ";
      runs += std::to_string(column) + "-" + std::to_string(last);
      column = last;
    }
    return runs;
  }

  // The status line on row 24.
  std::string Status() const {
    std::string text = ScreenRowText(program_, 24);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  // Ends the program with Esc and checks it left as after the last page.
  void ExpectEscEnds() {
    SendKey(program_, VTERM_KEY_ESCAPE);
    EXPECT_EQ(WaitForExit(program_), 0);
    EXPECT_TRUE(TerminalModesRestored(program_));
  }
};

TEST_F(KeysEndToEndTest, EscInTheDialogCancels) {
  StartInFolder(Collection(1, 1));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForDialog(program_));
  SendText(program_, "l");
  ASSERT_TRUE(WaitForCell(program_, 8, 29, 'X', 0, 7)) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ESCAPE);
  EXPECT_EQ(WaitForExit(program_), 0);
  EXPECT_TRUE(TerminalModesRestored(program_));
}

TEST_F(KeysEndToEndTest, EscInARatingFieldEndsTheCommandWithTheTextsAsBefore) {
  StartInFolder(Collection(1, 1));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForDialog(program_));
  // "r": the field edited, then left; the dialog goes on with "DUD".
  SendText(program_, "r");
  SendKey(program_, VTERM_KEY_BACKSPACE);
  SendText(program_, "**");
  ASSERT_TRUE(WaitForRowText(program_, 7, "**\xE2\x96\x88")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForRowText(program_, 7, "of DUD       ")) << ScreenDump(program_);
  EXPECT_EQ(ScreenColourRuns(program_, 7, 53, 62), "53-62: 0/7");

  // "a": a low bound accepted, then Esc in the high field takes both back; Between
  // stays ticked as "a" left it.
  SendText(program_, "a*\r**");
  ASSERT_TRUE(WaitForRowText(program_, 11, "**\xE2\x96\x88")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitUntil(program_, [&] {
    return FieldText(10, 52) == std::string(10, ' ') && FieldText(11, 36) == std::string(10, ' ');
  })) << ScreenDump(program_);
  ASSERT_TRUE(WaitForCell(program_, 10, 29, 'X', 0, 7));

  // The dialog still runs: OK searches between the bounds as they were.
  SendText(program_, "o");
  ASSERT_TRUE(WaitForRowText(program_, 1, "between DUD and DUD")) << ScreenDump(program_);
  ExpectEscEnds();
}

TEST_F(KeysEndToEndTest, EscAtAPageBreakAndAtTheFinalWait) {
  StartListing(Collection(3, 17));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 1 line 16")) << ScreenDump(program_);
  ExpectEscEnds();

  StopAndRemove();
  StartListing(Collection(1, 1));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 7, "card 1 line 1")) << ScreenDump(program_);
  ExpectEscEnds();
}

TEST_F(KeysEndToEndTest, PageUpAndHomeShowPagesExactlyAsFirstShown) {
  // Entries of 11 lines: pages of 20 rows begin inside entries.
  StartListing(Collection(12, 7));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption));
  PumpFor(program_, 100);
  std::vector<Screen> pages = {Shown()};
  for (int page = 1; page < 7; ++page) {
    pages.push_back(TextToNextScreen("x", pages.back()));
  }
  ASSERT_EQ(pages.size(), 7u);
  // The listing of 132 rows ends on the seventh page.
  EXPECT_TRUE(ScreenRowText(program_, 14).starts_with("card 12 line 7")) << ScreenDump(program_);

  for (int page = 5; page >= 0; --page) {
    SendKey(program_, VTERM_KEY_PAGEUP);
    ASSERT_TRUE(WaitForScreen(pages[static_cast<std::size_t>(page)]))
        << page << ScreenDump(program_);
  }
  // PgUp on the first page is refused; forward from a page shown again.
  SendKey(program_, VTERM_KEY_PAGEUP);
  SendText(program_, "x");
  ASSERT_TRUE(WaitForScreen(pages[1])) << ScreenDump(program_);
  SendText(program_, "xxxx");
  ASSERT_TRUE(WaitForScreen(pages[5])) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_HOME);
  ASSERT_TRUE(WaitForScreen(pages[0])) << ScreenDump(program_);

  // Forward to the last page again; any key there ends as before.
  SendText(program_, "xxxxxx");
  ASSERT_TRUE(WaitForScreen(pages[6])) << ScreenDump(program_);
  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(KeysEndToEndTest, EnterInTheDialogIsOk) {
  StartInFolder(Collection(1, 1));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForDialog(program_));
  SendKey(program_, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 7, "card 1 line 1")) << ScreenDump(program_);
  EXPECT_EQ(program_.bells, 0);
  ExpectEscEnds();
}

TEST_F(KeysEndToEndTest, EndShowsTheLastPageAsPagingForwardShowsIt) {
  StartListing(Collection(12, 7));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption));
  PumpFor(program_, 100);
  std::vector<Screen> pages = {Shown()};
  for (int page = 1; page < 7; ++page) pages.push_back(TextToNextScreen("x", pages.back()));
  ASSERT_TRUE(Status().starts_with("End of the listing")) << ScreenDump(program_);

  // From the first page again; End on the last page is refused, and PgUp goes back.
  SendKey(program_, VTERM_KEY_HOME);
  ASSERT_TRUE(WaitForScreen(pages[0])) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_END);
  ASSERT_TRUE(WaitForScreen(pages[6])) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_END);
  ASSERT_TRUE(WaitUntil(program_, [&] { return program_.bells == 1; })) << program_.bells;
  SendKey(program_, VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForScreen(pages[5])) << ScreenDump(program_);

  // And over pages never shown, from the first page of a new run.
  StopAndRemove();
  StartListing(Collection(12, 7));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForScreen(pages[0])) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_END);
  ASSERT_TRUE(WaitForScreen(pages[6])) << ScreenDump(program_);
  SendText(program_, " ");
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(KeysEndToEndTest, FindShowsThePageWithTheTextInColoursSwapped) {
  // Entries of 11 rows: card 6's first line stands on row 22 of the third page, its
  // other lines on rows 3 to 8 of the fourth.
  StartListing(Collection(12, 7));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 2 line 5")) << ScreenDump(program_);
  SendText(program_, "/CARD 6 LINE");
  ASSERT_TRUE(WaitForRowText(program_, 24, "/CARD 6 LINE█")) << ScreenDump(program_);
  EXPECT_EQ(ScreenColourRuns(program_, 24), "1-80: 15/4");
  SendKey(program_, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 6 line 1")) << ScreenDump(program_);
  PumpFor(program_, 50);
  for (int row = 3; row <= 21; ++row) EXPECT_EQ(ReversedColumns(row), "") << row;
  EXPECT_EQ(ReversedColumns(22), "1-11");
  EXPECT_EQ(ScreenColourRuns(program_, 22, 1, 13), "1-13: 14/1");
  EXPECT_EQ(Status(),
            "More · Space next · PgUp Home back · End last · / find · n N again · Esc end");

  // n: the next page that holds it, every occurrence swapped.
  SendText(program_, "n");
  ASSERT_TRUE(WaitForRowText(program_, 3, "card 6 line 2")) << ScreenDump(program_);
  PumpFor(program_, 50);
  for (int row = 3; row <= 8; ++row) EXPECT_EQ(ReversedColumns(row), "1-11") << row;
  EXPECT_EQ(ReversedColumns(9), "");
  const Screen found = Shown();

  // None after it: the bell, the same page, and row 24 says so.
  SendText(program_, "n");
  ASSERT_TRUE(WaitForRowText(program_, 24, "Not found: CARD 6 LINE")) << ScreenDump(program_);
  EXPECT_EQ(program_.bells, 1);
  Screen shown = Shown();
  EXPECT_EQ(Screen(shown.begin(), shown.begin() + 23), Screen(found.begin(), found.begin() + 23));
  for (int row = 3; row <= 8; ++row) EXPECT_EQ(ReversedColumns(row), "1-11") << row;

  // N: back to the page before that holds it, and none before that.
  SendText(program_, "N");
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 6 line 1")) << ScreenDump(program_);
  PumpFor(program_, 50);
  EXPECT_EQ(ReversedColumns(22), "1-11");
  SendText(program_, "N");
  ASSERT_TRUE(WaitForRowText(program_, 24, "Not found: CARD 6 LINE")) << ScreenDump(program_);
  EXPECT_EQ(program_.bells, 2);
  ExpectEscEnds();
}

// A character typed in the locale's encoding (UTF-8 here) is found as its code page 437
// code: "ü" finds the 0x81 of a card's line.
TEST_F(KeysEndToEndTest, TheFindPromptTakesCharactersBeyondAscii) {
  std::vector<FileBytes> files = Collection(3, 17);
  std::string& text = files[2].bytes;
  const std::string line = "card 2 line 4\r\n";
  text.replace(text.find(line), line.size(), "card 2 M\x81ller\r\n");
  StartListing(files);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 1 line 16")) << ScreenDump(program_);
  SendText(program_, "/m\u00fc");
  ASSERT_TRUE(WaitForRowText(program_, 24, "/m\u00fc\u2588")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForRowText(program_, 3, "card 1 line 17")) << ScreenDump(program_);
  PumpFor(program_, 50);
  int found = 0;
  for (int row = 3; row <= 22; ++row) {
    if (ScreenRowText(program_, row).starts_with("card 2 M\u00fcller")) found = row;
  }
  ASSERT_GT(found, 0) << ScreenDump(program_);
  EXPECT_EQ(ReversedColumns(found), "8-9");
  ExpectEscEnds();
}

TEST_F(KeysEndToEndTest, EscInTheFindPromptChangesNothing) {
  StartListing(Collection(3, 17));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 1 line 16")) << ScreenDump(program_);
  PumpFor(program_, 100);
  const Screen page = Shown();
  SendText(program_, "/card");
  ASSERT_TRUE(WaitForRowText(program_, 24, "/card█")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_BACKSPACE);
  ASSERT_TRUE(WaitForRowText(program_, 24, "/car█")) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForScreen(page)) << ScreenDump(program_);
  // No text was looked for: n is refused; the next key shows the next page as before.
  SendText(program_, "n");
  ASSERT_TRUE(WaitUntil(program_, [&] { return program_.bells == 1; })) << program_.bells;
  SendText(program_, "x");
  ASSERT_TRUE(WaitForRowText(program_, 3, "card 1 line 17")) << ScreenDump(program_);
  ExpectEscEnds();
}

}  // namespace
