// Leaving and paging back in a real terminal: Enter and Esc in the dialog, Esc in each
// rating field, at a page break and at the final wait; PgUp and Home over a listing of
// several pages.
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
  StartInFolder(Collection(3, 17));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_));
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 1 line 16")) << ScreenDump(program_);
  ExpectEscEnds();

  StopAndRemove();
  StartInFolder(Collection(1, 1));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_));
  ASSERT_TRUE(WaitForRowText(program_, 7, "card 1 line 1")) << ScreenDump(program_);
  ExpectEscEnds();
}

TEST_F(KeysEndToEndTest, PageUpAndHomeShowPagesExactlyAsFirstShown) {
  // Entries of 11 lines: pages of 20 rows begin inside entries.
  StartInFolder(Collection(12, 7));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_));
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

}  // namespace
