/*
 * Tests the spots in three steps: through the stream alone, from hand-written bytes back to an
 * entry, and along the whole path from card files on disk. The first two build their spots by
 * hand, so a failure there points to the packing or the line splitting. The last takes its spots
 * from SpotOf and compares each entry made again with the one the scan found, field by field.
 */
#include "report/entry_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "data/card_test_support.h"
#include "data/next_card_line.h"

namespace {

// EntrySpot has no comparison of its own. A field added to it must be added here too, or the
// stream test would not notice its loss.
bool SameSpot(const EntrySpot& a, const EntrySpot& b) {
  return a.card_number == b.card_number && a.offset == b.offset && a.length == b.length &&
         a.first_line == b.first_line && a.rating_after == b.rating_after && a.line == b.line;
}

// The hand-written spots cover steps of zero, a start in a new file and values above 32 bits,
// which take several bytes each.
TEST(EntrySpotTest, AStreamGivesBackItsSpotsInOrder) {
  std::vector<EntrySpot> spots = {
      {1, 20, 40, 1, 2, 5},
      {1, 20, 40, 1, 3, 6},   // another rating line of the same block
      {2, 900, 0, 4, 0, 60},  // an empty line as the whole body
      {31, 3, 12, 1, 0, 2},   // the next file: offsets and lines start again
      {31, std::int64_t{1} << 40, std::int64_t{1} << 33, 70000, 65536, std::int64_t{1} << 35},
      {95, 0, 1, 1, 0, 1},
  };
  // Enough of them to fill many pieces.
  for (std::int64_t k = 0; k < 5000; ++k) spots.push_back({96 + k / 4, 100 * k, 50, 2, 1, 1 + k});
  SpotStream stream;
  for (const EntrySpot& spot : spots) ASSERT_TRUE(AppendSpot(stream, spot));
  // Each of the 5000 added spots takes at least six bytes, so together they need some 30000, more
  // than three pieces of 8192, and the reader has to cross from piece to piece.
  EXPECT_GT(stream.pieces.size(), 2u);
  SpotReader reader = ReadSpots(stream);
  for (const EntrySpot& spot : spots) {
    const auto read = NextSpot(reader);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SameSpot(*read, spot)) << read->card_number << " " << read->offset;
  }
  EXPECT_FALSE(NextSpot(reader));
  // A second call at the end must give nothing as well, so the reader may not move on from there.
  EXPECT_FALSE(NextSpot(reader));
}

TEST(EntrySpotTest, ASpotBeforeTheLastIsRefused) {
  const EntrySpot last{40, 500, 10, 3, 0, 30};
  // The first goes back only in its card number, the second only in its offset, and the third in
  // both offset and line although its card is later.
  for (const EntrySpot& before :
       {EntrySpot{39, 600, 10, 3, 0, 40}, EntrySpot{40, 499, 10, 3, 0, 30},
        EntrySpot{41, 400, 10, 3, 0, 29}}) {
    SpotStream stream;
    ASSERT_TRUE(AppendSpot(stream, last));
    EXPECT_FALSE(AppendSpot(stream, before));
    // Reading back exactly one spot shows that the refused one left no bytes behind.
    SpotReader reader = ReadSpots(stream);
    ASSERT_TRUE(NextSpot(reader));
    EXPECT_FALSE(NextSpot(reader));
  }
}

TEST(EntrySpotTest, AnEntryIsMadeAgainFromItsBytes) {
  const struct {
    std::string body;
    std::int64_t rating_after;
    std::vector<std::string_view> lines;  // empty: no entry
  } cases[] = {
      {"Rating: ***", 0, {"Rating: ***"}},
      {"A vs. B\r\nRating: * 1/2\r\n", 1, {"A vs. B", "Rating: * 1/2", ""}},
      {"\r\n\r\nRating: DUD", 0, {"", "", "Rating: DUD"}},
      {"A vs. B\r\nRating: **", 1, {}},  // not a rating line there
      {"A vs. B\r\nRating: **", 2, {}},  // before the body
      {"A\rB\r\nRating: **", 0, {}},     // a CR alone: not the bytes first read
      {"Rating: **\r", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const EntrySpot spot{7, 0, static_cast<std::int64_t>(c.body.size()), 3, c.rating_after, 40};
    std::vector<std::string_view> lines;
    const auto entry = EntryAtSpot(spot, c.body, "Title", lines);
    if (c.lines.empty()) {
      EXPECT_FALSE(entry);
      continue;
    }
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::vector<std::string_view>(entry->body.begin(), entry->body.end()), c.lines);
    EXPECT_EQ(entry->card_number, 7);
    EXPECT_EQ(entry->title, "Title");
    EXPECT_EQ(entry->first_line, 3);
    EXPECT_EQ(entry->last_line, 3 + static_cast<std::int64_t>(c.lines.size()) - 1);
    const std::size_t rating_index = c.lines.size() - 1 - static_cast<std::size_t>(c.rating_after);
    EXPECT_EQ(entry->rating_line, 3 + static_cast<std::int64_t>(rating_index));
    // Eight is the length of "Rating: ".
    EXPECT_EQ(entry->rating, c.lines[rating_index].substr(8));
    EXPECT_EQ(entry->stars, ParseRating(entry->rating));
  }
}

using EntrySpotFilesTest = CardDirectoryTest;

// Every entry the scan finds in a plain card is made again, the same, from the bytes at
// its spot; a card read by the careful rules gives no spot.
TEST_F(EntrySpotFilesTest, EveryEntryOfAPlainCardIsMadeAgainTheSame) {
  // The length 17 keeps the NUL byte in the last card's text; without it the string would stop
  // there. That card is the one expected to give no spot.
  const std::string text = std::string("3\r\n1\r\nA vs. B\r\nRating: **\r\n") +
                           "4\r\n2\r\nC vs. D\r\nRating: *\r\nRating: ***\r\n" + "0\r\n" +
                           "2\r\n1\r\nRating: -*\r\n" +  // an empty card, a cut block
                           std::string("3\r\n1\r\nE vs. F\0G\r\n", 17) + "Rating: ****\r\n";
  WriteFile("card.inf", "5\r\n");
  WriteFile("card.ovv", "One\r\nTwo\r\nThree\r\nFour\r\nFive\r\n");
  WriteFile("cardra.001", text);
  auto opened = OpenCardDatabase(Directory());
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
  CardDatabase& database = std::get<CardDatabase>(opened);
  SearchCriteria every;
  every.mode = SearchMode::AnyRating;
  Card card;
  int made_again = 0;
  int without_spot = 0;
  while (HasNextCard(database)) {
    // Taken before the load, which moves the database on to the following card.
    const std::int64_t card_line = NextCardLine(database);
    ASSERT_FALSE(LoadNextCard(database, card, CardForm::kRaw));
    MatchScan scan = StartMatchScan(card);
    while (const auto entry = NextMatch(scan, card, every)) {
      const std::int64_t line = card_line + entry->rating_line;
      const auto spot = SpotOf(card, database.texts.block_offset, *entry, line);
      if (!card.raw.held) {
        EXPECT_FALSE(spot);
        ++without_spot;
        continue;
      }
      ASSERT_TRUE(spot);
      EXPECT_EQ(spot->line, line);
      // Cut from the text as written to disk, not from the card's buffer, so an offset counted
      // from anywhere but the file's start would show up.
      const std::string bytes = text.substr(static_cast<std::size_t>(spot->offset),
                                            static_cast<std::size_t>(spot->length));
      std::vector<std::string_view> lines;
      const auto again = EntryAtSpot(*spot, bytes, entry->title, lines);
      ASSERT_TRUE(again);
      // The two bodies view different memory, so they are compared by their characters.
      EXPECT_EQ(std::vector<std::string_view>(again->body.begin(), again->body.end()),
                std::vector<std::string_view>(entry->body.begin(), entry->body.end()));
      EXPECT_EQ(again->card_number, entry->card_number);
      EXPECT_EQ(again->first_line, entry->first_line);
      EXPECT_EQ(again->last_line, entry->last_line);
      EXPECT_EQ(again->rating_line, entry->rating_line);
      EXPECT_EQ(again->rating, entry->rating);
      EXPECT_EQ(again->stars, entry->stars);
      ++made_again;
    }
  }
  // The plain cards give one, two, none and one entries. Without these counts the test would also
  // pass if the scan found nothing.
  EXPECT_EQ(made_again, 4);
  EXPECT_EQ(without_spot, 1);
}

}  // namespace
