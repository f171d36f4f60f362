// Shared by the tests of the block walker and of every reader of its blocks (the match
// scan, --check): cards, the blocks a walk finds in them, the rating lines inside those
// blocks, and what --check reports of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/rounding.h"
#include "data/card_database.h"
#include "rating/search_criteria.h"

// A card of the given lines, as the reader loads one: its lines view `lines`, which must
// outlive it.
inline Card CardOfLines(const std::vector<std::string>& lines, float count, std::int64_t number = 1,
                        std::string_view title = "") {
  Card card;
  card.number = number;
  card.title = title;
  card.line_count = count;
  card.lines.assign(lines.begin(), lines.end());
  return card;
}

// Lines as a card-text file's block holds them: each ended by CR LF, their CRs, colons
// and bytes up to '9' marked as a block's plain lines are (PlainLines), and zeros after
// them. The lines must be plain (IsPlainLine). Moves keep the bytes where they are.
struct MarkedLines {
  std::vector<unsigned char> bytes;
  std::vector<std::uint64_t> line_ends;
  std::vector<std::uint64_t> colons;
  std::vector<std::uint64_t> up_to_nine;
  std::vector<std::size_t> starts;  // where each line begins
  std::size_t end = 0;              // where the line after the last would begin
};

inline MarkedLines MarkLines(const std::vector<std::string>& lines) {
  MarkedLines marked;
  std::vector<std::size_t> ends;
  for (const std::string& line : lines) {
    marked.starts.push_back(marked.bytes.size());
    marked.bytes.insert(marked.bytes.end(), line.begin(), line.end());
    ends.push_back(marked.bytes.size());
    marked.bytes.push_back('\r');
    marked.bytes.push_back('\n');
  }
  marked.end = marked.bytes.size();
  marked.bytes.resize(marked.end + 128, 0);
  marked.line_ends.assign(marked.bytes.size() / 64 + 2, 0);
  marked.colons.assign(marked.line_ends.size(), 0);
  marked.up_to_nine.assign(marked.line_ends.size(), 0);
  for (const std::size_t at : ends) marked.line_ends[at / 64] |= std::uint64_t{1} << (at % 64);
  for (std::size_t at = 0; at < marked.end; ++at) {
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if (marked.bytes[at] == ':') marked.colons[at / 64] |= bit;
    if (marked.bytes[at] <= '9') marked.up_to_nine[at / 64] |= bit;
  }
  return marked;
}

// A card in the raw form, as the reader hands out one whose lines stand plain in the
// block read: a count line of the number of lines, then the lines, marked.
struct RawCardOfLines {
  MarkedLines marked;
  Card card;
};

inline RawCardOfLines MakeRawCard(const std::vector<std::string>& lines, float count,
                                  std::int64_t number = 1, std::string_view title = "") {
  std::vector<std::string> all = {std::to_string(lines.size())};
  all.insert(all.end(), lines.begin(), lines.end());
  RawCardOfLines raw{MarkLines(all), Card{}};
  const MarkedLines& marked = raw.marked;
  raw.card.number = number;
  raw.card.title = title;
  raw.card.line_count = count;
  raw.card.raw = RawCardLines{true,
                              lines.size(),
                              marked.bytes.data(),
                              marked.line_ends.data(),
                              marked.colons.data(),
                              marked.starts.size() > 1 ? marked.starts[1] : marked.end,
                              marked.end};
  return raw;
}

// Lines marked as a card-text file's block holds them (MarkLines): a run of plain cards
// (PlainCardsAhead) from line `first` (from 0) on, of which `most` may be taken.
struct RawRunOfCards {
  MarkedLines marked;
  std::vector<std::size_t> card_starts;  // where each card's count line begins (MakeRawRun)
  PlainCardRun run;
};

inline RawRunOfCards MakeRawRunOfLines(const std::vector<std::string>& lines, std::size_t first,
                                       std::int64_t most) {
  RawRunOfCards raw{MarkLines(lines), {}, {}};
  const MarkedLines& marked = raw.marked;
  const std::size_t start = first < marked.starts.size() ? marked.starts[first] : marked.end;
  raw.run = PlainCardRun{marked.bytes.data(),
                         marked.line_ends.data(),
                         marked.colons.data(),
                         marked.up_to_nine.data(),
                         start,
                         marked.end,
                         most,
                         {}};
  return raw;
}

// Cards one after another, each a count line of its number of lines and then those
// lines, after the lines `before`: the run begins at the first card, and all its cards
// may be taken.
inline RawRunOfCards MakeRawRun(const std::vector<std::vector<std::string>>& cards,
                                const std::vector<std::string>& before = {}) {
  std::vector<std::string> lines = before;
  std::vector<std::size_t> count_lines;
  for (const std::vector<std::string>& card : cards) {
    count_lines.push_back(lines.size());
    lines.push_back(std::to_string(card.size()));
    lines.insert(lines.end(), card.begin(), card.end());
  }
  RawRunOfCards raw =
      MakeRawRunOfLines(lines, before.size(), static_cast<std::int64_t>(cards.size()));
  for (const std::size_t k : count_lines) raw.card_starts.push_back(raw.marked.starts[k]);
  return raw;
}

// Criteria of every kind about each of the ratings, to meet every rating, some or none.
inline std::vector<SearchCriteria> SearchesAbout(std::initializer_list<float> ratings) {
  std::vector<SearchCriteria> searches;
  for (const SearchMode mode : {SearchMode::AnyRating, SearchMode::EqualTo, SearchMode::AtLeast,
                                SearchMode::LessThan, SearchMode::Between}) {
    for (const float rating : ratings) {
      SearchCriteria criteria;
      criteria.mode = mode;
      criteria.rating = rating;
      criteria.low = rating - 1;
      criteria.high = rating + 1;
      searches.push_back(criteria);
    }
  }
  return searches;
}

// Whether a line can stand in a card in the raw form.
inline bool IsPlainLine(std::string_view line) {
  return line.find_first_of(std::string_view("\0\n\r\x1a", 4)) == std::string_view::npos;
}

// A block as the walk should find it: CardBlock without the operators it does not need.
struct ExpectedBlock {
  std::int64_t opener = 0;
  float value = 0;
  std::int64_t first_line = 0;
  std::int64_t last_line = 0;
  std::int64_t length = 0;
  bool cut = false;
  bool operator==(const ExpectedBlock&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ExpectedBlock& block) {
  return out << "{opener " << block.opener << ", value " << block.value << ", lines "
             << block.first_line << "-" << block.last_line << ", length " << block.length
             << (block.cut ? ", cut}" : "}");
}

struct CardBlockCase {
  const char* name = "";
  std::vector<std::string> lines = {};
  std::optional<float> count = {};  // the line count as read; by default, as many as the lines
  std::vector<ExpectedBlock> blocks = {};
  // The "Rating: " lines inside the bodies examined, in order: the entries of a search
  // that every rating meets.
  std::vector<std::int64_t> rating_lines = {};
  // What --check reports of the card as card 1, as "LINE: message" with LINE the card's
  // own line number.
  std::vector<std::string> check = {};
};

// The case's card, as card 1.
inline Card CaseCard(const CardBlockCase& test) {
  return CardOfLines(test.lines, test.count ? *test.count : static_cast<float>(test.lines.size()));
}

inline const std::vector<CardBlockCase>& CardBlockCases() {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::string outside = ": rating line outside every block: never listed (card 1); ";
  const std::string first = outside + "no line of the card before it opens a block";
  static const std::vector<CardBlockCase> cases = {
      {.name = "the worked card of the README",
       .lines = {"Harbor Hall, Saturday night", "2", "Aldo Vance vs. Pim Kestrel",
                 "Title match, went the distance", "Rating: *** 1/2", "1",
                 "Rosa Brink vs. Teo Faber", "Rating: -*", "Broadcast only in part"},
       .blocks = {{2, 2, 3, 5, 3}, {6, 1, 7, 8, 2}},
       .rating_lines = {5, 8}},
      {.name = "a count of 2 opens three lines, and the walk goes on after them",
       .lines = {"2", "First line", "Second line", "Rating: ***", "1", "Rating: ***", "Tail",
                 "After"},
       .blocks = {{1, 2, 2, 4, 3}, {5, 1, 6, 7, 2}},
       .rating_lines = {4, 6}},
      {.name = "a negative count opens an empty body",
       .lines = {"-2", "Rating: ***", "1", "Rating: ***", "x"},
       .blocks = {{1, -2, 2, 1, 0}, {3, 1, 4, 5, 2}},
       .rating_lines = {4},
       .check = {"2" + outside +
                 "the block before it, opened by line 1 ('-2'), has no body lines"}},
      {.name = "a count with words opens five lines",
       .lines = {"4 words", "a", "b", "c", "d", "Rating: ***", "Rating: ***"},
       .blocks = {{1, 4, 2, 6, 5}},
       .rating_lines = {6},
       .check = {"7" + outside +
                 "the block before it, opened by line 1 ('4 words'), ends on line 6"}},
      {.name = "counts inside a body are body lines",
       .lines = {"1", "4 words", "Rating: ***", "a", "b", "c", "d", "Rating: ***"},
       .blocks = {{1, 1, 2, 3, 2}},
       .rating_lines = {3},
       .check = {"8" + outside + "the block before it, opened by line 1 ('1'), ends on line 3"}},
      {.name = "a negative count inside a body",
       .lines = {"1", "-2", "Rating: ***"},
       .blocks = {{1, 1, 2, 3, 2}},
       .rating_lines = {3}},
      {.name = "a fractional count 2.5 opens three lines",
       .lines = {"2.5", "a", "b", "Rating: ***", "Rating: ***"},
       .blocks = {{1, 2.5f, 2, 4, 3}},
       .rating_lines = {4},
       .check = {"5" + outside + "the block before it, opened by line 1 ('2.5'), ends on line 4"}},
      {.name = "a count of 0.5 opens one line",
       .lines = {"0.5", "Rating: ***", "Rating: ***"},
       .blocks = {{1, 0.5f, 2, 2, 1}},
       .rating_lines = {2},
       .check = {"3" + outside + "the block before it, opened by line 1 ('0.5'), ends on line 2"}},
      {.name = "a count of -0.5 opens an empty body",
       .lines = {"-0.5", "Rating: ***"},
       .blocks = {{1, -0.5f, 2, 1, 0}},
       .check = {"2" + outside +
                 "the block before it, opened by line 1 ('-0.5'), has no body lines"}},
      {.name = "zero and text lines open nothing",
       .lines = {"0", "Rating: ***", "none", "", "Rating: ***"},
       .check = {"2" + first, "5" + first}},
      {.name = "a block that ends on the card's last line is whole",
       .lines = {"x", "1", "y", "Rating: *"},
       .blocks = {{2, 1, 3, 4, 2}},
       .rating_lines = {4}},
      {.name = "a block past the card's end is examined up to it",
       .lines = {"x", "9", "a", "Rating: ***"},
       .blocks = {{2, 9, 3, 4, 10, true}},
       .rating_lines = {4},
       .check = {"2: the block opened here has 10 body lines but card 1 ends after 2 of them"}},
      {.name = "a block opened by the card's last line has nothing to examine",
       .lines = {"Rating: *", "3"},
       .blocks = {{2, 3, 3, 2, 4, true}},
       .check = {"1" + first,
                 "2: the block opened here has 4 body lines but card 1 ends after 0 of them"}},
      {.name = "a huge count",
       .lines = {"1E30", "Rating: ***", "a"},
       .blocks = {{1, 1e30f, 2, 3, kWholeLimit, true}},
       .rating_lines = {2},
       .check = {"1: the block opened here has 9007199254740992 body lines but card 1 ends "
                 "after 2 of them"}},
      {.name = "an infinite count",
       .lines = {"1D999", "Rating: ***"},
       .blocks = {{1, kInfinity, 2, 2, kWholeLimit, true}},
       .rating_lines = {2},
       .check = {"1: the block opened here has 9007199254740992 body lines but card 1 ends "
                 "after 1 of them"}},
      {.name = "lines past the line count are not the card's",
       .lines = {"1", "Rating: ***", "a", "Rating: *"},
       .count = 2.9f,
       .blocks = {{1, 1, 2, 2, 2, true}},
       .rating_lines = {2},
       .check = {"1: the block opened here has 2 body lines but card 1 ends after 1 of them"}},
      {.name = "a line count below 1 holds no line",
       .lines = {"Rating: *", "1", "Rating: *"},
       .count = 0.5f},
      {.name = "a line count that is not a number holds no line",
       .lines = {"1", "Rating: *"},
       .count = std::numeric_limits<float>::quiet_NaN()},
      {.name = "no lines"},
      {.name = "ratings not in their written form",
       .lines = {"4", "Rating: **1/3", "Rating: **1/2", "Rating: ", "Rating: *", "x"},
       .blocks = {{1, 4, 2, 6, 5}},
       .rating_lines = {2, 3, 4, 5},
       .check = {"2: rating '**1/3' is not written as a rating is: it counts as 5 stars, "
                 "written '*****'",
                 "3: rating '**1/2' is not written as a rating is: it counts as 2.5 stars, "
                 "written '** 1/2'",
                 "4: rating '' is not written as a rating is: it counts as 0 stars, written "
                 "'DUD'"}},
  };
  return cases;
}
