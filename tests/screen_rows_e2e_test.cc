// The rows around the 80 x 25 screen in a real terminal: on 24 rows everything but the
// title bar, resizes between 24 and 25 rows, and the key hints on a 26th row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr char kTitle[] = "Starsift v1.0";
constexpr char kDialogHints[] = "e l g b  boxes · r a  ratings · o Enter  OK · c Esc  Cancel";
constexpr char kFieldHints[] = "Enter  accept · Backspace  erase · Esc  leave the field";
// The listing names its keys on its status line, row 24, and none below the screen.
constexpr char kListingHints[] = "";

// Two cards of one DUD entry each, 14 listed rows apiece: the second entry crosses the
// page break, and the listing ends on the second page.
std::vector<FileBytes> TwoPageCollection() {
  std::string text;
  for (int card = 1; card <= 2; ++card) {
    text += "12\r\n11\r\nRating: DUD\r\n";
    for (int line = 1; line <= 10; ++line) {
      text += "card " + std::to_string(card) + " line " + std::to_string(line) + "\r\n";
    }
  }
  return {{"card.inf", "2\r\n"}, {"card.ovv", "Card 1\r\nCard 2\r\n"}, {"cardra.001", text}};
}

PtyOptions Size(int rows, const char* term = "xterm-256color", const char* lc_all = "C.UTF-8") {
  PtyOptions options;
  options.rows = rows;
  options.term = term;
  options.lc_all = lc_all;
  return options;
}

class ScreenRowsEndToEndTest : public EndToEndTest {
 protected:
  // Rows first to last, each with its colours, as the terminal shows them.
  Rows Shown(int first, int last) const {
    Rows rows;
    for (int row = first; row <= last; ++row) {
      rows.push_back(ScreenRowText(program_, row) + ScreenColourRuns(program_, row));
    }
    return rows;
  }

  bool WaitForRows(int first, const Rows& expected) {
    const int last = first + static_cast<int>(expected.size()) - 1;
    return WaitUntil(program_, [&] { return Shown(first, last) == expected; });
  }

  // Waits for the screen to settle after a key: some change, then a quiet moment.
  Rows SettledAfter(const std::string& keys, const Rows& before, int last_row) {
    SendText(program_, keys);
    WaitUntil(program_, [&] { return Shown(1, last_row) != before; });
    PumpFor(program_, 100);
    return Shown(1, last_row);
  }

  // The hint row holds exactly the text, in the terminal's own colours; at eight colours
  // the screen takes every pair, and the default one is declared white on black.
  bool WaitForHints(const std::string& hints, const std::string& colours = "1-80: -1/-1") {
    return WaitUntil(program_, [&] {
      std::string row = ScreenRowText(program_, 26);
      row.erase(row.find_last_not_of(' ') + 1);
      return row == hints && ScreenColourRuns(program_, 26) == colours;
    });
  }

  // The dialog, the first page and the last page of TwoPageCollection on a terminal of
  // `rows` rows, rows 1 to `last_row` of each; the program is left at the final wait.
  std::vector<Rows> Screens(int rows, int last_row) {
    StopAndRemove();
    StartInFolder(TwoPageCollection(), Size(rows));
    if (HasFatalFailure()) return {};
    // Nothing is drawn before the dialog: its frame ends on row 15.
    WaitUntil(program_, [&] { return ScreenHasText(program_, "Range:"); });
    PumpFor(program_, 200);
    std::vector<Rows> screens = {Shown(1, last_row)};
    screens.push_back(SettledAfter("o", screens.back(), last_row));
    screens.push_back(SettledAfter("x", screens.back(), last_row));
    return screens;
  }
};

TEST_F(ScreenRowsEndToEndTest, On24RowsEverythingButTheTitleBar) {
  const std::vector<Rows> full = Screens(25, 25);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_NE(full[1], full[2]) << ScreenDump(program_);
  for (const Rows& screen : full) EXPECT_NE(screen[24].find(kTitle), std::string::npos);

  std::vector<Rows> short_screens = Screens(24, 24);
  ASSERT_EQ(short_screens.size(), 3u);
  for (std::size_t k = 0; k < full.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(short_screens[k], Rows(full[k].begin(), full[k].begin() + 24));
  }
  EXPECT_FALSE(ScreenHasText(program_, kTitle));
  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(ScreenRowsEndToEndTest, ResizingBetween24And25RowsRedrawsTheScreen) {
  StartInFolder(TwoPageCollection(), Size(25));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForDialog(program_)) << ScreenDump(program_);
  PumpFor(program_, 100);
  const Rows dialog = Shown(1, 25);

  // Terminals move or lose their content on a resize; wiping it shows every row drawn anew.
  vterm_input_write(program_.vterm, "\x1b[2J", 4);
  ResizeTerminal(program_, 24, 80);
  ASSERT_TRUE(WaitForRows(1, Rows(dialog.begin(), dialog.begin() + 24))) << ScreenDump(program_);
  EXPECT_FALSE(ScreenHasText(program_, kTitle));

  // The dialog runs on at 24 rows: "l" ticks Less.
  SendText(program_, "l");
  ASSERT_TRUE(WaitForCell(program_, 8, 29, 'X', 0, 7)) << ScreenDump(program_);
  const Rows ticked = Shown(1, 24);

  vterm_input_write(program_.vterm, "\x1b[2J", 4);
  ResizeTerminal(program_, 25, 80);
  ASSERT_TRUE(WaitForRows(1, ticked)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRows(25, {dialog[24]})) << ScreenDump(program_);

  // And the results screen likewise, down to 24 rows and back.
  SendText(program_, "o");
  ASSERT_TRUE(WaitForRowText(program_, 1, "Matches in circuit")) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 22, "card 2 line 2")) << ScreenDump(program_);
  PumpFor(program_, 100);
  const Rows page = Shown(1, 25);
  ResizeTerminal(program_, 24, 80);
  ASSERT_TRUE(WaitForRows(1, Rows(page.begin(), page.begin() + 24))) << ScreenDump(program_);
  ResizeTerminal(program_, 25, 80);
  ASSERT_TRUE(WaitForRows(1, page)) << ScreenDump(program_);
  SendKey(program_, VTERM_KEY_ESCAPE);
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(ScreenRowsEndToEndTest, The26thRowNamesTheKeysOfTheMoment) {
  const struct {
    const char* term;
    const char* lc_all;
    char dot;  // what stands for the middle dot outside UTF-8; 0 in UTF-8
    const char* colours;
  } cases[] = {
      {"xterm-256color", "C.UTF-8", 0, "1-80: -1/-1"},
      {"xterm", "C.UTF-8", 0, "1-80: 7/0"},  // eight colours
      {"xterm-256color", "C", '|', "1-80: -1/-1"},
      {"vt100", "C", '|', "1-80: -1/-1"},  // no colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.lc_all);
    // The hints as this terminal shows them.
    const auto hints = [&](std::string text) {
      if (c.dot == 0) return text;
      for (std::size_t dot = text.find("·"); dot != std::string::npos; dot = text.find("·")) {
        text.replace(dot, 2, 1, c.dot);
      }
      return text;
    };
    StopAndRemove();
    StartInFolder(TwoPageCollection(), Size(26, c.term, c.lc_all));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDialog(program_)) << ScreenDump(program_);
    EXPECT_TRUE(WaitForHints(hints(kDialogHints), c.colours)) << ScreenDump(program_);

    SendText(program_, "r");
    EXPECT_TRUE(WaitForHints(hints(kFieldHints), c.colours)) << ScreenDump(program_);
    SendKey(program_, VTERM_KEY_ESCAPE);
    EXPECT_TRUE(WaitForHints(hints(kDialogHints), c.colours)) << ScreenDump(program_);

    SendText(program_, "o");
    ASSERT_TRUE(WaitForRowText(program_, 22, "card 2 line 2")) << ScreenDump(program_);
    EXPECT_TRUE(WaitForRowText(program_, 24, "More")) << ScreenDump(program_);
    EXPECT_TRUE(WaitForHints(kListingHints, c.colours)) << ScreenDump(program_);
    SendText(program_, "x");
    ASSERT_TRUE(WaitForRowText(program_, 3, "card 2 line 3")) << ScreenDump(program_);
    EXPECT_TRUE(WaitForHints(kListingHints, c.colours)) << ScreenDump(program_);
    SendText(program_, "x");
    EXPECT_EQ(WaitForExit(program_), 0);
  }
}

// The hints stand below the screen: rows 1 to 25 are what a terminal of 25 rows shows.
TEST_F(ScreenRowsEndToEndTest, HintsAddNothingInsideTheScreen) {
  const std::vector<Rows> full = Screens(25, 25);
  const std::vector<Rows> taller = Screens(26, 25);
  ASSERT_EQ(taller.size(), 3u);
  EXPECT_EQ(taller, full);
  EXPECT_TRUE(WaitForHints(kListingHints)) << ScreenDump(program_);
}

}  // namespace
