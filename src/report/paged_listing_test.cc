#include "report/paged_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_test_support.h"
#include "report/listing_rows_test_support.h"
#include "report/results_header.h"

namespace {

constexpr std::string_view kCaption = "Caption";
const Text kPageUp = ExtendedKey(73);
const Text kHome = ExtendedKey(71);

// Rows 3 to 24 up to the last non-blank one, each as "<fg>/<bg> <text>" with the colours
// of its text, or "" for a blank row. A row whose text mixes colours shows all runs.
Rows Listing() {
  Rows rows;
  std::size_t used = 0;
  for (int row = 3; row <= 24; ++row) {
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
  // ended it, "waiting" when a wait ran out of keys, or the failure's message.
  std::string Show() const {
    SetColours(kBaseColours);
    DrawResultsHeader(kCaption);
    auto opened = OpenCardDatabase(directory_.string());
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

  std::string ShowWithKeys(const std::vector<Text>& keys) const {
    ScriptReset();
    for (const Text& key : keys) ScriptKey(key);
    return Show();
  }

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

// The hints of each wait that was shown, in order.
std::vector<std::string> ShownHints() {
  std::vector<std::string> hints;
  for (const Screen& screen : ScriptedShownScreens()) hints.push_back(screen.key_hints);
  return hints;
}

TEST_F(PagedListingTest, EachWaitNamesItsKeysAndNoneRemainWhenTheListingEnds) {
  // A full first page and a second one on which the listing ends.
  WriteCards({OneBlock(17), OneBlock(3)});
  ScriptReset();
  ScriptKeepShownScreens();
  for (const Text& key : {kPageUp, Text("x"), kPageUp, Text("x"), Text("z")}) ScriptKey(key);
  EXPECT_EQ(Show(), "ended");
  const std::string page_break = "any key  next page \xFA PgUp Home  back \xFA Esc  leave";
  const std::string final_wait = "end of the listing \xFA any key  leave \xFA PgUp Home  back";
  // The refused PgUp waits again with the same hints.
  EXPECT_EQ(ShownHints(),
            (std::vector<std::string>{page_break, page_break, final_wait, page_break, final_wait}));
  EXPECT_EQ(CurrentScreen().key_hints, "");
}

// Seventy pages, one entry each, over three card-text files; every eighth entry begins
// with two short lines so that pages also begin inside entries.
class PagingBackTest : public PagedListingTest {
 protected:
  static constexpr int kPages = 70;

  void SetUp() override {
    PagedListingTest::SetUp();
    std::vector<Rows> cards;
    for (int c = 1; c <= kPages; ++c) cards.push_back(OneBlock(c % 8 == 0 ? 19 : 17));
    WriteCards(cards);
    // Each page as first shown: reached by paging forward, caught at its wait.
    for (int page = 0; page < kPages; ++page) {
      ASSERT_EQ(ShowWithKeys(std::vector<Text>(static_cast<std::size_t>(page), "x")), "waiting");
      first_showing_.push_back(ScreenNow());
    }
  }

  // Keys that page forward to the last page.
  static std::vector<Text> ToTheLastPage() {
    return std::vector<Text>(static_cast<std::size_t>(kPages - 1), "x");
  }

  std::vector<Rows> first_showing_;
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
  EXPECT_EQ(ScreenNow(), first_showing_[2]);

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

}  // namespace
