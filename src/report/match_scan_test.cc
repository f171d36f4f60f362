#include "report/match_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "report/card_block_cases_test_support.h"
#include "report/listing_rows_test_support.h"
#include "report/screen_printer.h"

namespace {

std::string Shown(Colours colours) {
  return std::to_string(colours.foreground) + "/" + std::to_string(colours.background);
}

// The matches of one card, searching for ratings of exactly three stars, as the rows the
// listing prints: "<fg>/<bg> <text>" in the colours in force for each line, "" for an
// empty line.
class MatchListingTest : public testing::Test {
 protected:
  void SetUp() override {
    criteria_.mode = SearchMode::EqualTo;
    criteria_.rating = 3;
  }

  bool Scan(const Rows& lines) { return ScanWithCount(lines, static_cast<float>(lines.size())); }

  bool ScanWithCount(const Rows& lines, float n) {
    const Card card = CardOfLines(lines, n, 1, title_);
    listed_.clear();
    colours_ = kBaseColours;
    MatchScan scan = StartMatchScan(card);
    while (const auto entry = NextMatch(scan, card, criteria_)) {
      for (const ListingLine& line : EntryListing(*entry)) {
        if (line.colours_before) colours_ = *line.colours_before;
        listed_.push_back(line.text.empty() ? "" : Shown(colours_) + " " + std::string(line.text));
        if (line.colours_after) colours_ = *line.colours_after;
      }
    }
    return true;
  }

  const Rows& Listing() const { return listed_; }

  SearchCriteria criteria_;
  std::string title_ = "Title";
  Rows listed_;
  Colours colours_ = kBaseColours;  // in force after the listing
};

TEST_F(MatchListingTest, BlockOfCountTwoListsThreeBodyLinesAndTheScanGoesOn) {
  ASSERT_TRUE(
      Scan({"2", "First line", "Second line", "Rating: ***", "1", "Rating: ***", "Tail", "After"}));
  EXPECT_EQ(Listing(), Join(Entry({"First line", "Second line", "Rating: ***"}),
                            Entry({"Rating: ***", "Tail"})));
  EXPECT_EQ(colours_, kBaseColours);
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
    ASSERT_TRUE(Scan({"0.5", c.line}));
    EXPECT_EQ(Listing(), c.listed ? Entry({c.line}) : Rows{});
  }
}

TEST_F(MatchListingTest, EmptyRatingTextIsTestedLikeAnyOther) {
  criteria_.rating = 0;
  ASSERT_TRUE(Scan({"1", "Rating: ", "x"}));
  EXPECT_EQ(Listing(), Entry({"Rating: ", "x"}));
}

TEST_F(MatchListingTest, EveryMatchingRatingLineListsTheWholeBlock) {
  // Two matches in the first body list it twice; only the second matches in the next.
  ASSERT_TRUE(
      Scan({"3", "a", "Rating: ***", "b", "Rating: ***", "1", "Rating: **", "Rating: ***"}));
  const Rows block = {"a", "Rating: ***", "b", "Rating: ***"};
  EXPECT_EQ(Listing(),
            Join(Join(Entry(block), Entry(block)), Entry({"Rating: **", "Rating: ***"})));
}

TEST_F(MatchListingTest, TheTitleIsUnderlinedToItsLength) {
  title_ = "Second card";
  ASSERT_TRUE(Scan({"0.5", "Rating: ***"}));
  EXPECT_EQ(Listing(), (Rows{"", "3/1 Second card", "3/1 -----------", "14/1 Rating: ***"}));
}

TEST_F(MatchListingTest, EmptyTitleGivesAnEmptyUnderline) {
  title_ = "";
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
    ASSERT_TRUE(ScanWithCount({"1", "Rating: ***", "a", ""}, c.n));
    EXPECT_EQ(Listing(), c.listed);
  }
}

// With every rating matching, each rating line inside a block is an entry, with the body
// of its block.
TEST(MatchScanTest, GivesAnEntryForEachRatingLineOfEveryBlock) {
  SearchCriteria every;
  every.mode = SearchMode::AnyRating;
  for (const CardBlockCase& test : CardBlockCases()) {
    SCOPED_TRACE(test.name);
    const Card card = CaseCard(test);
    MatchScan scan = StartMatchScan(card);
    std::vector<std::int64_t> rating_lines;
    while (const auto entry = NextMatch(scan, card, every)) {
      rating_lines.push_back(entry->rating_line);
      bool in_its_block = false;
      for (const ExpectedBlock& block : test.blocks) {
        in_its_block =
            in_its_block ||
            (entry->first_line == block.first_line && entry->last_line == block.last_line &&
             block.first_line <= entry->rating_line && entry->rating_line <= block.last_line);
      }
      EXPECT_TRUE(in_its_block) << "line " << entry->rating_line;
    }
    EXPECT_EQ(rating_lines, test.rating_lines);
  }
}

// An entry as the printers see it: where it stands, its rating, and its lines' texts.
std::string Described(const MatchEntry& entry) {
  std::string text = std::to_string(entry.card_number) + " " + std::string(entry.title) + " " +
                     std::to_string(entry.first_line) + "-" + std::to_string(entry.last_line) +
                     " @" + std::to_string(entry.rating_line) + " '" + std::string(entry.rating) +
                     "' " + std::to_string(entry.stars) + ":";
  for (std::string_view line : entry.body) text += " |" + std::string(line);
  return text;
}

// The card's entries, and when `note` is set what the scan noted, after the entries.
std::vector<std::string> Scanned(const Card& card, const SearchCriteria& criteria, bool note) {
  std::vector<std::string> scanned;
  MatchScan scan = StartMatchScan(card);
  scan.note_ratings = note;
  while (const auto entry = NextMatch(scan, card, criteria)) {
    scanned.push_back(Described(*entry));
    // The body views the card's lines.
    EXPECT_EQ(entry->body.data(), card.lines.data() + (entry->first_line - 1));
  }
  if (note) {
    scanned.push_back("stray " + std::to_string(scan.walk.first_stray_rating) + ", cut " +
                      std::to_string(scan.walk.first_cut_block) + ", unwritten " +
                      std::to_string(scan.first_unwritten_rating));
  }
  return scanned;
}

// The body sizes of the card's entries, from their views: how many body lines are not
// empty, and the longest line's length.
std::vector<std::pair<std::size_t, std::size_t>> BodySizes(const Card& card,
                                                           const SearchCriteria& criteria) {
  std::vector<std::pair<std::size_t, std::size_t>> sizes;
  MatchScan scan = StartMatchScan(card);
  while (const auto entry = NextMatch(scan, card, criteria)) {
    std::size_t listed = 0;
    std::size_t longest = 0;
    for (const std::string_view line : entry->body) {
      listed += line.empty() ? 0 : 1;
      longest = std::max(longest, line.size());
    }
    sizes.emplace_back(listed, longest);
  }
  return sizes;
}

// MeasureRawMatches of a card, as pairs to compare with BodySizes.
std::vector<std::pair<std::size_t, std::size_t>> MeasuredSizes(const Card& card,
                                                               const SearchCriteria& criteria) {
  std::vector<MatchBodySize> measured = {{7, 7}};  // emptied first
  MeasureRawMatches(card, criteria, measured);
  std::vector<std::pair<std::size_t, std::size_t>> sizes;
  for (const MatchBodySize& size : measured) sizes.emplace_back(size.listed, size.longest);
  return sizes;
}

// A card in the raw form, which the scan walks by its bytes, has the entries of the same
// card with its views, and the same notes, for criteria that meet every rating, some or
// none; measured without views, it has the entries' body sizes.
TEST(MatchScanTest, ARawCardHasTheEntriesAndNotesOfItsViews) {
  const std::vector<SearchCriteria> searches = SearchesAbout({-1, 0, 1, 3, 3.5f, 9});
  std::vector<CardBlockCase> cases = CardBlockCases();
  cases.push_back({.name = "ratings of every shape, and colons elsewhere",
                   .lines = {"4", "a: b", "Rating: **** 1/2", "Rating:*", "Rating: -**1/4",
                             "x:", "Rating: *********", "2", "Rating: DUD", "Rating: 3/4*", ":",
                             "Rating: ", "Rating:", "Rating"}});
  cases.push_back({.name = "ratings outside blocks, before, between and after them",
                   .lines = {"Rating: *", "1", "x", "Rating: **", "Rating: x", "-0.5", "0", "2",
                             "Rating: *1/2", "y", "Rating: ***", "Rating: DUD"}});
  cases.push_back({.name = "a block cut short after an unwritten rating",
                   .lines = {"1", "a", "Rating: *", "9", "Rating: 2 stars", "b"}});
  cases.push_back({.name = "fewer lines counted than held",
                   .lines = {"1", "a", "Rating: **", "Rating: *", "3", "Rating: x"},
                   .count = 3.0f});
  cases.push_back({.name = "lines past 64 bytes, and a block opened where a word begins",
                   .lines = {std::string(57, 'x'), "2", "Rating: *", std::string(70, 'y'),
                             "Rating: -x", "1", "z", "Rating: ** 1/2", "Rating: ***"}});
  // Short lines after a filler of every length mod 64, so that lines of every kind begin
  // at every place in a word of line ends, the last two bits among them.
  std::vector<std::vector<std::string>> shifted;
  for (std::size_t filler = 0; filler < 64; ++filler) {
    shifted.push_back({std::string(filler, 'f'), "1", "Rating:x", "Rating: x", "R", "2", "1",
                       "Rating: *", "", "Rating: -", "0", "3", "R", "Rating: DUD", "9",
                       "Rating: *"});
  }
  for (const std::vector<std::string>& lines : shifted) {
    cases.push_back({.name = "lines at every place in a word", .lines = lines});
  }
  std::vector<std::string> many = {"99"};
  for (int k = 0; k < 70; ++k) many.push_back(k % 7 == 5 ? "Rating: **x" : "Rating: **");
  cases.push_back({.name = "more rating lines than are taken at once", .lines = many});
  std::size_t raw_cards = 0;
  for (const CardBlockCase& test : cases) {
    if (!std::all_of(test.lines.begin(), test.lines.end(), IsPlainLine)) continue;
    SCOPED_TRACE(test.name);
    ++raw_cards;
    const float count = test.count ? *test.count : static_cast<float>(test.lines.size());
    const Card card = CardOfLines(test.lines, count, 3, "Title");
    const RawCardOfLines raw = MakeRawCard(test.lines, count, 3, "Title");
    for (const bool note : {false, true}) {
      for (const SearchCriteria& criteria : searches) {
        SCOPED_TRACE(std::to_string(static_cast<int>(criteria.mode)) + " " +
                     std::to_string(criteria.rating) + (note ? " noted" : ""));
        // A card read afresh each time, as its views are made at its first match.
        const Card fresh = raw.card;
        EXPECT_EQ(Scanned(fresh, criteria, note), Scanned(card, criteria, note));
      }
    }
    for (const SearchCriteria& criteria : searches) {
      SCOPED_TRACE(std::to_string(static_cast<int>(criteria.mode)) + " " +
                   std::to_string(criteria.rating) + " measured");
      EXPECT_EQ(MeasuredSizes(raw.card, criteria), BodySizes(card, criteria));
      EXPECT_TRUE(raw.card.lines.empty());  // no view made
    }
  }
  EXPECT_GT(raw_cards, 10u);
}

TEST(MatchScanTest, FindsTheBlocksAndListsThem) {
  const Rows lines = {"2", "a", "Rating: ***", "b", "1", "Rating: **", "0.5", "Rating: ***"};
  const Card card = CardOfLines(lines, static_cast<float>(lines.size()));
  SearchCriteria criteria;
  criteria.mode = SearchMode::AtLeast;
  criteria.rating = 2;
  MatchScan scan = StartMatchScan(card);
  std::vector<std::pair<std::int64_t, std::int64_t>> found;
  std::vector<std::int64_t> rating_lines;
  while (const auto entry = NextMatch(scan, card, criteria)) {
    found.emplace_back(entry->first_line, entry->last_line);
    rating_lines.push_back(entry->rating_line);
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 4}, {6, 7}}));
  EXPECT_EQ(rating_lines, (std::vector<std::int64_t>{3, 6}));
}

// Asked to, the scan notes the first rating line, matching or not, whose rating does not
// read as it is written; a fraction without its blank reads as written.
TEST(MatchScanTest, NotesTheFirstRatingThatDoesNotReadAsWritten) {
  const struct {
    Rows lines;
    std::int64_t noted;
  } cases[] = {
      {{"2", "Rating: ***1/2", "Rating: -*", "Rating: DUD"}, 0},
      {{"3", "Rating: *", "Rating: **1/3", "Rating: ", "Rating: 2 stars"}, 3},
      {{"1", "Rating: **", "Rating: dud", "1", "a", "Rating: x"}, 3},
      // Outside every block a rating is never read.
      {{"Rating: **1/3", "1", "x", "Rating: * 1/2"}, 0},
  };
  SearchCriteria none;  // matches nothing: the ratings are looked at all the same
  for (const auto& c : cases) {
    const Card card = CardOfLines(c.lines, static_cast<float>(c.lines.size()));
    MatchScan scan = StartMatchScan(card);
    scan.note_ratings = true;
    EXPECT_FALSE(NextMatch(scan, card, none));
    EXPECT_EQ(scan.first_unwritten_rating, c.noted) << c.lines[1];
    MatchScan unasked = StartMatchScan(card);
    EXPECT_FALSE(NextMatch(unasked, card, none));
    EXPECT_EQ(unasked.first_unwritten_rating, 0);
  }
}

// An entry holds what any printer shows of it, as views into the card.
TEST(MatchScanTest, TheEntryHoldsTheCardTheBodyAndTheRating) {
  const Rows lines = {"x", "2", "a", "Rating:  ** 1/2", "Rating: *", "y"};
  const Card card = CardOfLines(lines, static_cast<float>(lines.size()), 7, "Gala");
  SearchCriteria criteria;
  criteria.mode = SearchMode::GreaterThan;
  criteria.rating = 1;
  MatchScan scan = StartMatchScan(card);
  const auto entry = NextMatch(scan, card, criteria);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->card_number, 7);
  EXPECT_EQ(entry->title.data(), card.title.data());
  EXPECT_EQ(entry->first_line, 3);
  EXPECT_EQ(entry->last_line, 5);
  ASSERT_EQ(entry->body.size(), 3u);
  EXPECT_EQ(entry->body.data(), &card.lines[2]);
  EXPECT_EQ(entry->rating_line, 4);
  // The text after "Rating: ", blank and all, and its value.
  EXPECT_EQ(entry->rating, " ** 1/2");
  EXPECT_EQ(entry->stars, 3.5f);
  EXPECT_FALSE(NextMatch(scan, card, criteria));
}

}  // namespace
