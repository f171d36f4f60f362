#include "report/paged_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_failure.h"
#include "data/card_test_support.h"
#include "report/listing_rows_test_support.h"
#include "report/results_header.h"

namespace {

constexpr std::string_view kCaption = "Caption";
const Text kPageUp = ExtendedKey(73);
const Text kHome = ExtendedKey(71);
const Text kEnd = ExtendedKey(79);

// Rows 3 to 23 up to the last non-blank one, each as "<fg>/<bg> <text>" with the colours
// of its text, or "" for a blank row. A row whose text mixes colours shows all runs.
// Row 24 holds the status line while the listing waits.
Rows Listing() {
  Rows rows;
  std::size_t used = 0;
  for (int row = 3; row <= 23; ++row) {
    std::string text = RowText(row);
    const auto end = text.find_last_not_of(' ');
    if (end == std::string::npos) {
      rows.push_back("");
      continue;
    }
    text.resize(end + 1);
    std::string colours = ColourRuns(row, 1, static_cast<int>(end + 1));
    const auto colon = colours.find(": ");
    if (colours.find(';') == std::string::npos) colours = colours.substr(colon + 2);
    rows.push_back(colours + " " + text);
    used = rows.size();
  }
  rows.resize(used);
  return rows;
}

// The whole screen, row by row with its colours.
Rows ScreenNow() {
  Rows rows;
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(RowText(row) + ColourRuns(row));
  return rows;
}

// The screen without its row 24, which shows the status line while the listing waits.
Rows BesideTheStatus(Rows screen) {
  screen.erase(screen.begin() + 23);
  return screen;
}

// The status line on row 24, its blanks at the end cut off, and the row's colours.
std::string StatusOf(const Screen& screen) {
  std::string text;
  for (const Cell& cell : screen.cells[23]) text.push_back(static_cast<char>(cell.character));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Status() {
  return StatusOf(CurrentScreen());
}

const std::string kDot = " \xFA ";
const std::string kFirstPageBreak =
    "More" + kDot + "Space next" + kDot + "End last" + kDot + "/ find" + kDot + "Esc end";
const std::string kPageBreak = "More" + kDot + "Space next" + kDot + "PgUp Home back" + kDot +
                               "End last" + kDot + "/ find" + kDot + "Esc end";
const std::string kFinalWait =
    "End of the listing" + kDot + "PgUp Home back" + kDot + "/ find" + kDot + "any other key ends";

// A collection in a temporary folder, listed for ratings of exactly three stars.
class PagedListingTest : public CardDirectoryTest {
 protected:
  void SetUp() override {
    CardDirectoryTest::SetUp();
    criteria_.mode = SearchMode::EqualTo;
    criteria_.rating = 3;
  }

  // Cards titled "Title", thirty to a card-text file.
  void WriteCards(const std::vector<Rows>& cards) const {
    WriteFile("card.inf", std::to_string(cards.size()) + "\r\n");
    std::string titles;
    std::vector<std::string> texts((cards.size() + 29) / 30 + 1);
    for (std::size_t c = 0; c < cards.size(); ++c) {
      titles += "Title\r\n";
      std::string& text = texts[c / 30];
      text += std::to_string(cards[c].size()) + "\r\n";
      for (const auto& line : cards[c]) text += line + "\r\n";
    }
    WriteFile("card.ovv", titles);
    for (std::size_t f = 0; f + 1 < texts.size() || f == 0; ++f) {
      WriteFile(CardTextFileName(static_cast<std::int64_t>(f + 1)), texts[f]);
    }
  }

  // Lists the collection with the keys scripted so far. Returns "ended" when the user
  // ended it, "waiting" when a wait ran out of keys, or the failure's message. The
  // reader calls `progress` after each block it reads, as it calls ServiceConsole in the
  // program.
  std::string Show(ReadProgress progress = nullptr) const {
    SetColours(kBaseColours);
    DrawResultsHeader(kCaption);
    auto opened = OpenCardDatabase(directory_.string(), progress);
    if (const auto* failure = std::get_if<CardFailure>(&opened)) return Text(failure->message);
    CollectionListing listing =
        StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria_);
    try {
      if (const auto failure = ShowPagedListing(kCaption, listing)) return Text(failure->message);
    } catch (const ScriptEnded&) {
      return "waiting";
    }
    return "ended";
  }

  std::string ShowWithKeys(const std::vector<Text>& keys, ReadProgress progress = nullptr) const {
    ScriptReset();
    for (const Text& key : keys) ScriptKey(key);
    return Show(progress);
  }

  // Writes the cards, then shows each page as first shown: reached by paging forward,
  // caught at its wait, up to the last one.
  void CatchEveryPage(const std::vector<Rows>& cards) {
    WriteCards(cards);
    for (std::size_t page = 0;; ++page) {
      ASSERT_EQ(ShowWithKeys(std::vector<Text>(page, "x")), "waiting");
      first_showing_.push_back(ScreenNow());
      if (Status().starts_with("End of the listing")) return;
    }
  }

  std::vector<Rows> first_showing_;

  SearchCriteria criteria_;
};

// A card of one block whose body is `body_lines` lines, the first the rating line.
Rows OneBlock(int body_lines, const std::string& last = "") {
  Rows card = {std::to_string(body_lines - 1), "Rating: ***"};
  for (int k = 2; k <= body_lines; ++k) {
    card.push_back(k == body_lines && !last.empty() ? last : "line " + std::to_string(k));
  }
  return card;
}

TEST_F(PagedListingTest, TwentiethListedLineEndsThePage) {
  // One entry of 20 lines: empty line, title, underline and 17 body lines.
  WriteCards({OneBlock(17)});
  ScriptReset();
  EXPECT_EQ(Show(), "waiting");
  EXPECT_EQ(RowText(22).substr(0, 7), "line 17");
  EXPECT_EQ(Listing().size(), 20u);

  // Empty polls keep it waiting; an extended key ends the wait and is consumed whole;
  // the next page is empty and the key after it ends the listing.
  ScriptReset();
  ScriptIdle();
  ScriptIdle();
  ScriptKey(ExtendedKey(72));
  ScriptKeys("z");
  EXPECT_EQ(Show(), "ended");
  EXPECT_EQ(ScriptedKeysLeft(), 0);
  EXPECT_EQ(RowText(1).substr(0, 7), "Caption");
  EXPECT_EQ(ColourRuns(2), "1-80: 3/1");
  EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  EXPECT_TRUE(Listing().empty());
  EXPECT_EQ(CursorRow(), 3);

  // Nineteen lines leave the page open: the one key is the final one.
  WriteCards({OneBlock(16)});
  ScriptReset();
  ScriptKeys("z");
  EXPECT_EQ(Show(), "ended");
  EXPECT_EQ(Listing().size(), 19u);
}

TEST_F(PagedListingTest, BreakAfterATitleLeavesTheUnderlineYellow) {
  // The first entry fills rows 3 to 20 (18 lines), so the second one's title lands on 22.
  const Rows first = OneBlock(15);
  WriteCards({first, {"1", "Rating: ***", "after"}});
  ScriptReset();
  EXPECT_EQ(Show(), "waiting");
  EXPECT_EQ(Listing(), Join(Entry(Rows(first.begin() + 1, first.end())), {"", "3/1 Title"}));

  ScriptReset();
  ScriptKeys(" ");
  EXPECT_EQ(Show(), "waiting");
  EXPECT_EQ(Listing(), (Rows{"14/1 -----", "14/1 Rating: ***", "14/1 after"}));
}

TEST_F(PagedListingTest, LongLinesNearTheEndOfThePage) {
  const struct {
    int row;
    std::size_t length;
    bool pause;
    int pause_row;  // cursor row while waiting
  } cases[] = {
      {21, 80, false, 0}, {22, 80, true, 23},  {21, 81, true, 23},
      {22, 81, true, 24}, {21, 160, true, 23}, {22, 160, true, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " characters from row " + std::to_string(c.row));
    // Body line k of the only entry stands on row 5 + k.
    const std::string line(c.length, 'x');
    WriteCards({OneBlock(c.row - 5, line)});
    ScriptReset();
    EXPECT_EQ(Show(), "waiting");
    // Without a pause the wait is the final one, with the cursor below the line.
    EXPECT_EQ(CursorRow(), c.pause ? c.pause_row : c.row + 1);
    const int end_row = c.pause ? c.pause_row : c.row + 1;
    std::string shown;
    for (int row = c.row; row < end_row; ++row) shown += RowText(row);
    EXPECT_EQ(shown.substr(0, c.length), line);
    EXPECT_EQ(shown.substr(c.length), std::string(shown.size() - c.length, ' '));
    EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  }
}

// The status line of each wait that was shown, in order.
std::vector<std::string> ShownStatus() {
  std::vector<std::string> lines;
  for (const Screen& screen : ScriptedShownScreens()) lines.push_back(StatusOf(screen));
  return lines;
}

TEST_F(PagedListingTest, EachWaitShowsItsStatusLineAndNoHintsAndPutsRow24Back) {
  // A full first page and a second one on which the listing ends.
  WriteCards({OneBlock(17), OneBlock(3)});
  ScriptReset();
  ScriptKeepShownScreens();
  for (const Text& key : {kPageUp, Text("x"), kPageUp, Text("x"), Text("z")}) ScriptKey(key);
  EXPECT_EQ(Show(), "ended");
  // The refused PgUp waits again with the same line.
  EXPECT_EQ(ShownStatus(), (std::vector<std::string>{kFirstPageBreak, kFirstPageBreak, kFinalWait,
                                                     kFirstPageBreak, kFinalWait}));
  for (const Screen& screen : ScriptedShownScreens()) {
    EXPECT_EQ(screen.key_hints, "");
    for (const Cell& cell : screen.cells[23]) {
      EXPECT_EQ(cell.foreground, kBrightWhite);
      EXPECT_EQ(cell.background, kRed);
    }
  }
  EXPECT_EQ(ScriptedTones(), 1);
  // Once a wait ends, row 24 is as the page left it.
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(ColourRuns(24), "1-80: 14/1");

  // Nothing listed at all.
  WriteCards({{"1", "Rating: **", "none"}});
  ScriptReset();
  EXPECT_EQ(Show(), "waiting");
  EXPECT_EQ(Status(), "No entries match" + kDot + "/ find" + kDot + "any other key ends");
}

TEST_F(PagedListingTest, TheRowUnderTheStatusLineComesBackExactly) {
  // A title of four rows from row 21 scrolls the screen: row 24 comes up blank in the
  // title's cyan, and the status line stands over it during the wait.
  WriteCards({OneBlock(14), {"1", "Rating: ***", "after"}});
  WriteFile("card.ovv", "Title\r\n" + std::string(300, 'T') + "\r\n");
  ScriptReset();
  ScriptKeys("\x1b");
  EXPECT_EQ(Show(), "ended");
  EXPECT_EQ(RowText(23), std::string(60, 'T') + std::string(20, ' '));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(ColourRuns(24), "1-80: 3/1");
  EXPECT_EQ(CursorRow(), 24);
}

// Seventy-one pages of seventy entries over three card-text files; every eighth entry
// begins with two short lines so that pages also begin inside entries.
class PagingBackTest : public PagedListingTest {
 protected:
  static constexpr int kPages = 70;

  void SetUp() override {
    PagedListingTest::SetUp();
    std::vector<Rows> cards;
    for (int c = 1; c <= kPages; ++c) cards.push_back(OneBlock(c % 8 == 0 ? 19 : 17));
    CatchEveryPage(cards);
  }

  // Keys that page forward to the seventieth page.
  static std::vector<Text> ToTheLastPage() {
    return std::vector<Text>(static_cast<std::size_t>(kPages - 1), "x");
  }
};

TEST_F(PagingBackTest, PagesShownAgainEqualTheirFirstShowing) {
  ASSERT_NE(first_showing_[8], first_showing_[9]);
  for (int back = 1; back < kPages; back += 5) {
    SCOPED_TRACE(back);
    std::vector<Text> keys = ToTheLastPage();
    keys.insert(keys.end(), static_cast<std::size_t>(back), kPageUp);
    ASSERT_EQ(ShowWithKeys(keys), "waiting");
    EXPECT_EQ(ScreenNow(), first_showing_[static_cast<std::size_t>(kPages - 1 - back)]);
  }

  std::vector<Text> keys = ToTheLastPage();
  keys.push_back(kHome);
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScreenNow(), first_showing_[0]);

  // Forward again from a page shown again, and on past where the listing had stopped.
  keys = std::vector<Text>(40, "x");
  keys.insert(keys.end(), {kHome, "x", "x", "x"});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScreenNow(), first_showing_[3]);
  keys.resize(40);
  keys.insert(keys.end(), {kPageUp, kPageUp, "x", "x", "x", "x"});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScreenNow(), first_showing_[42]);
}

TEST_F(PagingBackTest, FirstPageRefusesGoingBackAndEscEnds) {
  ASSERT_EQ(ShowWithKeys({kPageUp, kHome}), "waiting");
  EXPECT_EQ(ScriptedTones(), 2);
  EXPECT_EQ(ScreenNow(), first_showing_[0]);

  ASSERT_EQ(ShowWithKeys({"x", "x", "\x1b", "x"}), "ended");
  EXPECT_EQ(ScriptedKeysLeft(), 1);
  EXPECT_EQ(BesideTheStatus(ScreenNow()), BesideTheStatus(first_showing_[2]));

  // After the last page any key ends, and PgUp still goes back.
  std::vector<Text> keys = ToTheLastPage();
  keys.insert(keys.end(), {"x", kPageUp});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScreenNow(), first_showing_[kPages - 1]);
}

TEST_F(PagingBackTest, AFileChangedOrGoneSinceItWasReadStopsTheListing) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "changed");
    WriteCards(std::vector<Rows>(kPages, OneBlock(17)));
    auto opened = OpenCardDatabase(directory_.string());
    ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
    CollectionListing listing =
        StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria_);
    const ListingSpot start = TellListing(listing);
    for (int page = 0; page < 40; ++page) {
      ASSERT_TRUE(std::holds_alternative<PageFill>(FillPage(listing)));
    }
    ASSERT_FALSE(SeekListing(listing, start));  // unchanged: fine
    if (gone) {
      std::filesystem::remove(directory_ / "cardra.001");
    } else {
      std::ofstream(directory_ / "cardra.001", std::ios::app) << "more\r\n";
    }
    const auto failure = SeekListing(listing, start);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, gone ? kFileNotFound : kPathFileAccessError);
  }
}

TEST_F(PagingBackTest, EndShowsTheLastPageAsPagingForwardShowsIt) {
  const Rows& last = first_showing_.back();
  // From the first page, over pages never shown.
  ASSERT_EQ(ShowWithKeys({kEnd}), "waiting");
  EXPECT_EQ(ScreenNow(), last);
  // End on the last page is refused; PgUp and Home go back from there.
  ASSERT_EQ(ShowWithKeys({kEnd, kEnd, kPageUp}), "waiting");
  EXPECT_EQ(ScriptedTones(), 1);
  EXPECT_EQ(ScreenNow(), first_showing_[first_showing_.size() - 2]);
  ASSERT_EQ(ShowWithKeys({kEnd, kHome}), "waiting");
  EXPECT_EQ(ScreenNow(), first_showing_[0]);
  // From a page shown again; the final wait's key ends as after paging forward.
  std::vector<Text> keys(40, "x");
  keys.insert(keys.end(), {kHome, "x", kEnd});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScreenNow(), last);
  keys.push_back(" ");
  EXPECT_EQ(ShowWithKeys(keys), "ended");
}

TEST_F(PagingBackTest, EndReadsOnAsPagingForwardWouldUpToAFailure) {
  // Each further file is read once End goes on; the reader's progress calls, which stand
  // for ServiceConsole, come with them.
  ASSERT_EQ(ShowWithKeys({}, ServiceConsole), "waiting");
  const int services_on_the_first_page = ScriptedServices();
  ASSERT_EQ(ShowWithKeys({kEnd}, ServiceConsole), "waiting");
  EXPECT_GT(ScriptedServices(), services_on_the_first_page);

  // Without cardra.002, paging forward stops in the middle of the page that card 31
  // begins on; End stops there too, with the same screen.
  std::filesystem::remove(directory_ / "cardra.002");
  std::size_t pages = 0;
  std::string outcome;
  while ((outcome = ShowWithKeys(std::vector<Text>(pages, "x"))) == "waiting") ++pages;
  ASSERT_EQ(outcome, kFileNotFound);
  const Rows forward = ScreenNow();
  const int cursor_row = CursorRow();
  EXPECT_NE(RowText(3), std::string(80, ' '));  // card 30's last lines
  ASSERT_EQ(ShowWithKeys({kEnd}), kFileNotFound);
  EXPECT_EQ(ScreenNow(), forward);
  EXPECT_EQ(CursorRow(), cursor_row);
}

// Pages that hold texts to find, one entry each: body line k of an entry stands on row
// 5 + k of its page.
class FindTest : public PagedListingTest {
 protected:
  void SetUp() override {
    PagedListingTest::SetUp();
    std::vector<Rows> cards(60, OneBlock(17));
    cards[3][6] = "A Needle in row 11";
    cards[45][8] = "needle, NEEDLE";
    // The second row of the last line stands on row 23, below the listing rows.
    cards[50][17] = std::string(80, '.') + "needle";
    // The last line runs on for 25 rows: the screen scrolls by 9, and rows 3 to 22 show
    // rows 4 to 23 of that line; the rows before it are scrolled away.
    std::string long_line(2000, '.');
    long_line.replace(23 * 80 + 10, 3, "pin");
    long_line.replace(24 * 80 + 10, 6, "needle");
    cards[55] = {"2", "Rating: ***", "needle early", long_line};
    CatchEveryPage(cards);
  }

  // The screen with the cells of the row from first to last column shown swapped.
  Rows Swapped(std::size_t page, int row, const std::vector<std::pair<int, int>>& spans) const {
    Rows screen = first_showing_[page];
    std::string runs;
    int column = 1;
    for (const auto& [first, last] : spans) {
      if (first > column)
        runs += std::to_string(column) + "-" + std::to_string(first - 1) + ": 14/1; ";
      runs += std::to_string(first) + "-" + std::to_string(last) + ": 14/1 swapped; ";
      column = last + 1;
    }
    runs += std::to_string(column) + "-80: 14/1";
    screen[static_cast<std::size_t>(row - 1)] =
        screen[static_cast<std::size_t>(row - 1)].substr(0, 80) + runs;
    return BesideTheStatus(screen);
  }
};

TEST_F(FindTest, FindsForwardAndBackFromThePageShownWithTheTextSwapped) {
  const std::vector<Text> find = {"/", "n", "e", "E", "d", "l", "e", "\r"};
  ASSERT_EQ(ShowWithKeys(find), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(3, 11, {{3, 8}}));
  EXPECT_EQ(Status(), "More" + kDot + "Space next" + kDot + "PgUp Home back" + kDot + "End last" +
                          kDot + "/ find" + kDot + "n N again" + kDot + "Esc end");

  std::vector<Text> keys = find;
  keys.push_back("n");
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(45, 13, {{1, 6}, {9, 14}}));
  // Nothing further in rows 3 to 22: the tone, the same page, and row 24 says so.
  keys.push_back("n");
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScriptedTones(), 1);
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(45, 13, {{1, 6}, {9, 14}}));
  EXPECT_EQ(Status(), "Not found: neEdle");

  // Back, reading the pages before again; none before the first it found.
  keys.push_back("N");
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(3, 11, {{3, 8}}));
  keys.push_back("N");
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(ScriptedTones(), 2);
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(3, 11, {{3, 8}}));

  // Paging goes on from the page found, without the swapped cells.
  keys.push_back(" ");
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), BesideTheStatus(first_showing_[4]));
  keys.insert(keys.end(), {kPageUp, kPageUp, kEnd});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), BesideTheStatus(first_showing_.back()));
}

TEST_F(FindTest, OnlyTheRowsThePageShowsCount) {
  // "needle" stands on row 23 of page 50 and in rows of page 55 that scroll out of view.
  std::vector<Text> keys(46, "x");
  keys.insert(keys.end(), {"/", "n", "e", "e", "d", "l", "e", "\r"});
  ASSERT_EQ(ShowWithKeys(keys), "waiting");
  EXPECT_EQ(Status(), "Not found: needle");
  // Row 22 of page 55 shows row 24 of its last line, which holds "pin".
  ASSERT_EQ(ShowWithKeys({"/", "p", "i", "n", "\r"}), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(55, 22, {{11, 13}}));
}

TEST_F(FindTest, ThePromptTypesOnRow24AndEscLeavesEverythingAsItWas) {
  ScriptReset();
  ScriptKeepShownScreens();
  for (const Text& key : std::vector<Text>{"/", "n", "e", "x", "\b", "\x1b", " "}) ScriptKey(key);
  ASSERT_EQ(Show(), "waiting");
  EXPECT_EQ(ShownStatus(),
            (std::vector<std::string>{kFirstPageBreak, "/\xDB", "/n\xDB", "/ne\xDB", "/nex\xDB",
                                      "/ne\xDB", kFirstPageBreak, kPageBreak}));
  EXPECT_EQ(ScreenNow(), first_showing_[1]);
  EXPECT_EQ(ScriptedTones(), 0);

  // Enter on an empty prompt: the last text again, or the tone before any find.
  ASSERT_EQ(ShowWithKeys({"/", "\r"}), "waiting");
  EXPECT_EQ(ScriptedTones(), 1);
  EXPECT_EQ(ScreenNow(), first_showing_[0]);
  ASSERT_EQ(ShowWithKeys({"/", "N", "E", "E", "D", "L", "E", "\r", "/", "\r"}), "waiting");
  EXPECT_EQ(BesideTheStatus(ScreenNow()), Swapped(45, 13, {{1, 6}, {9, 14}}));
}

// Pages passed over break where drawn pages break and hold the text exactly where the
// drawn rows 3 to 22 show it, over lines of every length around the row's; passed over
// without a text, where no entry is made, they break there too.
TEST_F(PagedListingTest, PassingOverAPageAgreesWithDrawingIt) {
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  const std::size_t lengths[] = {0, 1, 5, 79, 80, 81, 159, 160, 161, 400, 2000};
  std::vector<Rows> cards;
  for (int c = 0; c < 40; ++c) {
    Rows card = {"", "Rating: ***"};
    const std::uint32_t lines = 1 + next(12);
    for (std::uint32_t k = 0; k < lines; ++k) {
      std::string line(lengths[next(std::size(lengths))], '.');
      if (!line.empty() && next(3) == 0)
        line.replace(next(static_cast<std::uint32_t>(line.size())), 1, "x");
      card.push_back(line);
    }
    card[0] = std::to_string(card.size() - 2);
    cards.push_back(card);
  }
  WriteCards(cards);
  const FindText find = MakeFindText("X");
  const auto open = [this] {
    auto opened = OpenCardDatabase(directory_.string());
    return StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria_);
  };
  CollectionListing drawn = open();
  CollectionListing passed = open();
  CollectionListing measured = open();
  ScriptReset();
  for (int page = 0;; ++page) {
    SCOPED_TRACE(page);
    DrawResultsHeader(kCaption);
    const auto fill = FillPage(drawn);
    ASSERT_TRUE(std::holds_alternative<PageFill>(fill));
    bool shown = false;
    for (int row = 3; row <= 22; ++row)
      shown = shown || RowText(row).find('x') != std::string::npos;
    Finding finding{find, CardLook{}};
    const auto pass = PassPage(passed, &finding);
    ASSERT_TRUE(std::holds_alternative<PassedPage>(pass));
    EXPECT_EQ(std::get<PassedPage>(pass).fill, std::get<PageFill>(fill));
    EXPECT_EQ(std::get<PassedPage>(pass).found, shown);
    const auto measured_pass = PassPage(measured, nullptr);
    ASSERT_TRUE(std::holds_alternative<PassedPage>(measured_pass));
    EXPECT_EQ(std::get<PassedPage>(measured_pass).fill, std::get<PageFill>(fill));
    const ListingSpot a = TellListing(drawn);
    for (const ListingSpot& b : {TellListing(passed), TellListing(measured)}) {
      EXPECT_EQ(a.before_card.cards_read, b.before_card.cards_read);
      EXPECT_EQ(a.entries_begun, b.entries_begun);
      EXPECT_EQ(a.lines_given, b.lines_given);
    }
    if (std::get<PageFill>(fill) == PageFill::kEnded) break;
  }
}

}  // namespace
