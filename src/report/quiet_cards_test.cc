#include "report/quiet_cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/card_block_cases_test_support.h"
#include "report/match_scan.h"

namespace {

// A card NextMatch gives no entry of and, with `note`, notes nothing in.
bool IsQuiet(const Card& card, const SearchCriteria& criteria, bool note) {
  MatchScan scan = StartMatchScan(card);
  scan.note_ratings = note;
  if (NextMatch(scan, card, criteria)) return false;
  return !note || (scan.walk.first_stray_rating == 0 && scan.walk.first_cut_block == 0 &&
                   scan.first_unwritten_rating == 0);
}

// What CountQuietCards found, to compare as one text.
std::string Described(const QuietCards& quiet) {
  return std::to_string(quiet.cards) + " cards to " + std::to_string(quiet.end) + ", " +
         std::to_string(quiet.lines) + " lines";
}

// A run of plain cards is passed over up to the first card that NextMatch would give an
// entry of or note something in, for every card of the shared cases standing between
// two cards with nothing in them, after lines of cards before the run, at every place
// in a word.
TEST(QuietCardsTest, QuietCardsAreThoseWithoutAnEntryOrANote) {
  const std::vector<SearchCriteria> searches = SearchesAbout({-1, 1, 3.5f, 9});
  const std::vector<std::string> plain = {"a", "b: c"};
  std::vector<CardBlockCase> all_cases = CardBlockCases();
  all_cases.push_back({.name = "a count in a body, a rating line after the block",
                       .lines = {"1", "5", "Rating: *", "x", "y", "z", "w", "Rating: **"}});
  all_cases.push_back({.name = "a block whose body ends at the card's last line",
                       .lines = {"x", "2", "a", "b", "Rating: *"}});
  std::size_t cases = 0;
  for (const CardBlockCase& test : all_cases) {
    if (!std::all_of(test.lines.begin(), test.lines.end(), IsPlainLine)) continue;
    SCOPED_TRACE(test.name);
    ++cases;
    const Card card = CardOfLines(test.lines, static_cast<float>(test.lines.size()));
    for (std::size_t filler = 0; filler < 64; filler += 9) {
      const RawRunOfCards raw =
          MakeRawRun({plain, test.lines, plain}, {"1", "Rating: *", std::string(filler, 'f')});
      const std::size_t second = raw.card_starts[1];
      const std::int64_t second_lines = 1 + static_cast<std::int64_t>(plain.size());
      const std::int64_t all_lines =
          2 * second_lines + 1 + static_cast<std::int64_t>(test.lines.size());
      for (const bool note : {false, true}) {
        for (const SearchCriteria& criteria : searches) {
          SCOPED_TRACE(std::to_string(static_cast<int>(criteria.mode)) + " " +
                       std::to_string(criteria.rating) + (note ? " noted" : ""));
          const QuietCards expected = IsQuiet(card, criteria, note)
                                          ? QuietCards{3, raw.run.end, all_lines}
                                          : QuietCards{1, second, second_lines};
          EXPECT_EQ(Described(CountQuietCards(raw.run, criteria, note)), Described(expected));
        }
      }
    }
  }
  EXPECT_GT(cases, 10u);
}

// Where a run stops: at the most cards it may take, before a card whose count line is
// not a plain count or whose lines the run does not hold whole, and before lines that
// are not a card's.
TEST(QuietCardsTest, ARunStopsWhereACardIsNotPlainOrNotWhole) {
  SearchCriteria criteria;
  criteria.mode = SearchMode::EqualTo;
  criteria.rating = 9;
  const std::vector<std::string> quiet = {"2", "a", "b", "Rating: *", "c"};
  RawRunOfCards three = MakeRawRun({quiet, quiet, quiet});
  EXPECT_EQ(Described(CountQuietCards(three.run, criteria, true)),
            Described({3, three.run.end, 18}));
  three.run.most = 2;
  EXPECT_EQ(Described(CountQuietCards(three.run, criteria, true)),
            Described({2, three.card_starts[2], 12}));
  three.run.most = 0;
  EXPECT_EQ(Described(CountQuietCards(three.run, criteria, true)),
            Described({0, three.card_starts[0], 0}));
  // The last card cut off by the end of what the run holds.
  three.run.most = 3;
  three.run.end = three.card_starts[2] + 9;
  EXPECT_EQ(Described(CountQuietCards(three.run, criteria, true)),
            Described({2, three.card_starts[2], 12}));
  // And cut off where the block holds the rest of its lines in the same word: a run that
  // ends before the block's plain lines do (RunWithoutText) holds only lines before it.
  RawRunOfCards small = MakeRawRun({{"a", "b"}, {"a", "b"}, {"a", "b"}});
  small.run.end = small.card_starts[2] + 3;  // its first line after the count line
  EXPECT_EQ(Described(CountQuietCards(small.run, criteria, true)),
            Described({2, small.card_starts[2], 6}));
  // The next card's count line after the most that may be taken, and a line after the
  // last card that is no card's.
  RawRunOfCards next = MakeRawRun({quiet, quiet, {}});
  next.run.most = 2;
  EXPECT_EQ(Described(CountQuietCards(next.run, criteria, true)),
            Described({2, next.card_starts[2], 12}));
  const RawRunOfCards trailing = MakeRawRunOfLines({"1", "a", "1", "a", "x"}, 0, 2);
  EXPECT_EQ(Described(CountQuietCards(trailing.run, criteria, true)),
            Described({1, trailing.marked.starts[2], 2}));
  // Count lines that a plain card does not have: the run stops before them, or before
  // the card before them when they begin with a letter, which is not looked at.
  for (const std::string count : {"+1", " 1", "1.0", "0000001", "1x", "", "x"}) {
    SCOPED_TRACE("'" + count + "'");
    const RawRunOfCards odd = MakeRawRunOfLines({"1", "a", count, "a", "1", "a"}, 0, 3);
    const QuietCards expected = count == "x" ? QuietCards{0, odd.marked.starts[0], 0}
                                             : QuietCards{1, odd.marked.starts[2], 2};
    EXPECT_EQ(Described(CountQuietCards(odd.run, criteria, true)), Described(expected));
  }
  // A card of no lines, then a quiet one.
  const RawRunOfCards empty = MakeRawRun({{}, quiet});
  EXPECT_EQ(Described(CountQuietCards(empty.run, criteria, true)),
            Described({2, empty.run.end, 7}));
}

// A run cut short of the first card that may hold a text: its end at the start of the
// line the text begins in (wherever in the line it stands, in either case, across two
// lines), its most at the cards before the first title that holds it.
TEST(QuietCardsTest, ARunWithoutATextEndsBeforeItsFirstLineOrTitle) {
  const RawRunOfCards raw = MakeRawRun({{"1", "Ann vs. Bo", "Rating: *"},
                                        {"1", "Cy vs. Kestrel", "Rating: **"},
                                        {"1", "Di", "Rating: ***"}});
  const std::size_t first = raw.card_starts[0];
  const std::size_t second = raw.card_starts[1];
  const std::string titles = "First\r\nSecond\r\nThird kestrel\r\n";
  const struct {
    const char* text;
    std::string_view titles;
    std::size_t end;
    std::int64_t most;
  } cases[] = {
      {"kestrel", "", second + 6, 3},  // the line after the count line "3" and the "1"
      {"KESTREL", "", second + 6, 3},
      {"vs. k", "", second + 6, 3},
      {"*\r\n3", "", first + 6 + 12, 3},  // the first card's rating line, and on
      {"\nCy", "", second + 3, 3},        // the line that the LF ends
      {"3", "", first, 3},                // a count line
      {"nowhere", "", raw.run.end, 3},
      {"kestrel", titles, second + 6, 2},
      {"second", titles, raw.run.end, 1},
      {"first", titles, raw.run.end, 0},
      {"", titles, first, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const PlainCardRun cut = RunWithoutText(raw.run, c.titles, MakeFoldedText(c.text));
    EXPECT_EQ(cut.start, raw.run.start);
    EXPECT_EQ(cut.end, c.end);
    EXPECT_EQ(cut.most, c.most);
  }
  // What the cut run passes: the first card, the one before the text.
  SearchCriteria none;
  const PlainCardRun cut = RunWithoutText(raw.run, "", MakeFoldedText("kestrel"));
  EXPECT_EQ(Described(CountQuietCards(cut, none, true)), Described({1, second, 4}));
}

}  // namespace
