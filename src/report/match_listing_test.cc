#include "report/match_listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "report/results_header.h"

namespace {

using Rows = std::vector<std::string>;

// The results screen as the main sequence leaves it before the first card: searching for
// ratings of exactly three stars, card 1 titled "Title".
class MatchListingTest : public testing::Test {
 protected:
  void SetUp() override {
    ScriptReset();
    ResetProgramState();
    g_search_criteria.mode = SearchMode::EqualTo;
    g_search_criteria.rating = 3;
    g_report_caption = "Caption";
    g_card_titles = {"Title"};
    DrawResultsHeader();
  }

  // Scans card 1 holding the given lines; false when a wait ran out of scripted keys.
  static bool Scan(const Rows& lines) {
    g_card_lines = lines;
    return ScanWithCount(static_cast<float>(lines.size()));
  }

  static bool ScanWithCount(float n) {
    try {
      ScanCard(1, n);
    } catch (const ScriptEnded&) {
      return false;
    }
    return true;
  }
};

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

// The rows of one match entry of card 1 with the given body lines.
Rows Entry(const Rows& body) {
  Rows rows = {"", "3/1 Title", "3/1 -----"};
  for (const auto& line : body) rows.push_back("14/1 " + line);
  return rows;
}

Rows Join(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(MatchListingTest, BlockOfCountTwoListsThreeBodyLinesAndTheScanGoesOn) {
  ASSERT_TRUE(
      Scan({"2", "First line", "Second line", "Rating: ***", "1", "Rating: ***", "Tail", "After"}));
  EXPECT_EQ(Listing(), Join(Entry({"First line", "Second line", "Rating: ***"}),
                            Entry({"Rating: ***", "Tail"})));
  EXPECT_EQ(CurrentScreen().foreground, 14);
  EXPECT_EQ(CurrentScreen().background, 1);
}

TEST_F(MatchListingTest, WhichLinesFormABlock) {
  const struct {
    const char* name;
    Rows lines;
    Rows listed;
  } cases[] = {
      {"negative count opens nothing",
       {"-2", "Rating: ***", "1", "Rating: ***", "x"},
       Entry({"Rating: ***", "x"})},
      {"count with words opens five lines",
       {"4 words", "a", "b", "c", "d", "Rating: ***", "Rating: ***"},
       Entry({"a", "b", "c", "d", "Rating: ***"})},
      {"counts inside a body are body lines",
       {"1", "4 words", "Rating: ***", "a", "b", "c", "d", "Rating: ***"},
       Entry({"4 words", "Rating: ***"})},
      {"negative count inside a body", {"1", "-2", "Rating: ***"}, Entry({"-2", "Rating: ***"})},
      {"fractional count 2.5 gives three lines",
       {"2.5", "a", "b", "Rating: ***", "Rating: ***"},
       Entry({"a", "b", "Rating: ***"})},
      {"count 0.5 gives one line", {"0.5", "Rating: ***", "Rating: ***"}, Entry({"Rating: ***"})},
      {"count -0.5 gives an empty body", {"-0.5", "Rating: ***"}, {}},
      {"zero and text lines open nothing", {"0", "Rating: ***", "none", "", "Rating: ***"}, {}},
      {"empty body lines are left out",
       {"3", "a", "", "Rating: ***", ""},
       Entry({"a", "Rating: ***"})},
      {"block past the card's end lists what is there",
       {"x", "9", "a", "Rating: ***"},
       Entry({"a", "Rating: ***"})},
      {"huge count", {"1E30", "Rating: ***", "a"}, Entry({"Rating: ***", "a"})},
      {"infinite count", {"1D999", "Rating: ***"}, Entry({"Rating: ***"})},
      {"no lines", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawResultsHeader();
    ASSERT_TRUE(Scan(c.lines));
    EXPECT_EQ(Listing(), c.listed);
  }
}

TEST_F(MatchListingTest, OnlyExactRatingPrefixesMakeRatingLines) {
  const struct {
    const char* line;
    bool listed;
  } cases[] = {
      {"Rating: ***", true},
      // Nothing is trimmed: the blank in front of the stars counts as a fourth star...
      {"Rating:  ***", false},
      // ...so two stars after two blanks read as three.
      {"Rating:  **", true},
      {"rating: ***", false},
      {"Rating:***", false},
      {" Rating: ***", false},
      {"RATING: ***", false},
      {"Rating:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DrawResultsHeader();
    ASSERT_TRUE(Scan({"0.5", c.line}));
    EXPECT_EQ(Listing(), c.listed ? Entry({c.line}) : Rows{});
  }
}

TEST_F(MatchListingTest, EmptyRatingTextIsTestedLikeAnyOther) {
  g_search_criteria.rating = 0;
  ASSERT_TRUE(Scan({"1", "Rating: ", "x"}));
  EXPECT_EQ(Listing(), Entry({"Rating:", "x"}));
}

TEST_F(MatchListingTest, EveryMatchingRatingLineListsTheWholeBlock) {
  // Two matches in the first body list it twice; only the second matches in the next.
  ASSERT_TRUE(
      Scan({"3", "a", "Rating: ***", "b", "Rating: ***", "1", "Rating: **", "Rating: ***"}));
  const Rows block = {"a", "Rating: ***", "b", "Rating: ***"};
  EXPECT_EQ(Listing(),
            Join(Join(Entry(block), Entry(block)), Entry({"Rating: **", "Rating: ***"})));
}

TEST_F(MatchListingTest, CardNumberPicksTheTitle) {
  g_card_titles = {"First", "Second card"};
  g_card_lines = {"0.5", "Rating: ***"};
  ScanCard(2, 2);
  EXPECT_EQ(Listing(), (Rows{"", "3/1 Second card", "3/1 -----------", "14/1 Rating: ***"}));
}

TEST_F(MatchListingTest, EmptyTitleGivesAnEmptyUnderline) {
  g_card_titles = {""};
  ASSERT_TRUE(Scan({"0.5", "Rating: ***"}));
  EXPECT_EQ(Listing(), (Rows{"", "", "", "14/1 Rating: ***"}));
}

TEST_F(MatchListingTest, LineCountLimitsTheScan) {
  const struct {
    float n;
    Rows listed;
  } cases[] = {
      {4, Entry({"Rating: ***", "a"})},
      // Lines beyond the count are not part of the card, even when held.
      {2.9f, Entry({"Rating: ***"})},
      {1, {}},
      {-3, {}},
      {std::numeric_limits<float>::infinity(), Entry({"Rating: ***", "a"})},
      {std::numeric_limits<float>::quiet_NaN(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    DrawResultsHeader();
    g_card_lines = {"1", "Rating: ***", "a", ""};
    ASSERT_TRUE(ScanWithCount(c.n));
    EXPECT_EQ(Listing(), c.listed);
  }
}

TEST_F(MatchListingTest, TwentiethListedLineEndsThePage) {
  // One entry of 20 lines: empty line, title, underline and 17 body lines.
  Rows card = {"16"};
  for (int k = 1; k <= 16; ++k) card.push_back("line " + std::to_string(k));
  card.push_back("Rating: ***");

  // Without a key the scan is caught waiting, with the twentieth line on row 22.
  EXPECT_FALSE(Scan(card));
  EXPECT_EQ(RowText(22).substr(0, 11), "Rating: ***");
  EXPECT_EQ(Listing().size(), 20u);

  // Empty polls keep it waiting; an extended key ends the wait and is consumed whole.
  ScriptReset();
  DrawResultsHeader();
  ScriptIdle();
  ScriptIdle();
  ScriptKey(ExtendedKey(72));
  ScriptKeys("z");
  ASSERT_TRUE(Scan(card));
  EXPECT_EQ(ScriptedKeysLeft(), 1);
  EXPECT_EQ(RowText(1).substr(0, 7), "Caption");
  EXPECT_EQ(ColourRuns(2), "1-80: 3/1");
  EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  EXPECT_TRUE(Listing().empty());
  EXPECT_EQ(CursorRow(), 3);

  // Nineteen lines leave the page open.
  card.erase(card.begin() + 1);
  card[0] = "15";
  DrawResultsHeader();
  ASSERT_TRUE(Scan(card));
  EXPECT_EQ(ScriptedKeysLeft(), 1);
  EXPECT_EQ(Listing().size(), 19u);
}

TEST_F(MatchListingTest, BreakAfterATitleLeavesTheUnderlineYellow) {
  // The first entry fills rows 3 to 20 (18 lines), so the second one's title lands on 22.
  Rows first_body;
  for (int k = 1; k <= 14; ++k) first_body.push_back("line " + std::to_string(k));
  first_body.push_back("Rating: ***");
  Rows card = {"14"};
  card.insert(card.end(), first_body.begin(), first_body.end());
  card.insert(card.end(), {"1", "Rating: ***", "after"});

  EXPECT_FALSE(Scan(card));
  EXPECT_EQ(Listing(), Join(Entry(first_body), {"", "3/1 Title"}));

  ScriptReset();
  DrawResultsHeader();
  ScriptKeys(" ");
  ASSERT_TRUE(Scan(card));
  EXPECT_EQ(Listing(), (Rows{"14/1 -----", "14/1 Rating: ***", "14/1 after"}));
}

TEST_F(MatchListingTest, LongLinesNearTheEndOfThePage) {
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
    ScriptReset();
    DrawResultsHeader();
    MoveCursor(c.row, 1);
    const std::string line(c.length, 'x');
    bool waited = false;
    try {
      PrintReportLine(line);
    } catch (const ScriptEnded&) {
      waited = true;
    }
    EXPECT_EQ(waited, c.pause);
    if (!c.pause) {
      EXPECT_EQ(CursorRow(), c.row + 1);
      continue;
    }
    EXPECT_EQ(CursorRow(), c.pause_row);
    std::string shown;
    for (int row = c.row; row < c.pause_row; ++row) shown += RowText(row);
    EXPECT_EQ(shown.substr(0, c.length), line);
    EXPECT_EQ(shown.substr(c.length), std::string(shown.size() - c.length, ' '));
    EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  }
}

}  // namespace
