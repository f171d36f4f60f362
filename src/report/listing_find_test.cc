#include "report/listing_find.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/card_block_cases_test_support.h"

namespace {

// The row as its 80 cells show it: the shown characters, then blanks.
std::string Cells(std::string_view shown) {
  std::string cells(shown.substr(0, 80));
  cells.resize(80, ' ');
  return cells;
}

char Small(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The rule, plainly: the text's characters against 80 cells, ASCII letters in either case.
bool PlainlyHolds(std::string_view shown, std::string_view text) {
  const std::string cells = Cells(shown);
  for (std::size_t at = 0; at + text.size() <= cells.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; same && k < text.size(); ++k)
      same = Small(cells[at + k]) == Small(text[k]);
    if (same) return true;
  }
  return false;
}

TEST(ListingFindTest, LettersMatchInEitherCaseAndEveryOtherCharacterExactly) {
  const struct {
    std::string shown;
    std::string text;
    bool holds;
  } cases[] = {
      {"Aldo Vance vs. Pim Kestrel", "vance", true},
      {"Aldo Vance vs. Pim Kestrel", "VANCE VS.", true},
      {"Aldo Vance vs. Pim Kestrel", "vancee", false},
      // Only letters differ by case: these pairs are 0x20 apart too.
      {"a{b} @home", "A[B]", false},
      {"a{b} @home", "`home", false},
      {"a{b} @home", "A{b}", true},
      {"\x80t\x82", "\xA0", false},  // code page 437 letters beyond ASCII: exactly
      {"\x80t\x82", "T\x82", true},
      // The blanks after the text are cells of the row too, up to column 80.
      {"Rating: DUD", "dud ", true},
      {"Rating: DUD", "dud  x", false},
      {"", "   ", true},
      {std::string(79, '-') + "d", "d ", false},
      {std::string(78, '-') + "d", "d ", true},
      {std::string(80, '-') + "tail", "tail", false},  // past column 80: another row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" in \"" + c.shown + "\"");
    const FindText find = MakeFindText(c.text);
    EXPECT_EQ(RowHasText(c.shown, find), c.holds);
    EXPECT_EQ(PlainlyHolds(c.shown, c.text), c.holds);
    if (c.holds && c.shown.size() <= 80) {
      EXPECT_TRUE(RowsMayHoldText(c.shown, find));
    }
  }
}

// A card's lines as the reader gives them: views into one text, CR LF between them.
struct CardText {
  explicit CardText(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) text += line + "\r\n";
    std::size_t at = 0;
    for (const std::string& line : lines) {
      views.emplace_back(text.data() + at, line.size());
      at += line.size() + 2;
    }
  }
  std::string text;
  std::vector<std::string_view> views;
};

// Lines of every length up to three rows and texts of every kind, against the plain rule:
// the quick tests may say yes wrongly but never no wrongly, and each row is found exactly.
// Each card of these lines is looked at whole too, as its lines follow each other.
TEST(ListingFindTest, QuickTestsNeverMissWhatARowHolds) {
  std::uint32_t state = 12345;
  const auto next = [&state](std::size_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  const std::string alphabet = "aAbB -[{`@\x80\xA0zZ";
  const auto random_text = [&](std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next(alphabet.size())];
    return text;
  };
  std::vector<std::vector<std::string>> cards(1);
  for (int round = 0; round < 20000; ++round) {
    const std::string line = random_text(next(240));
    const std::string text = random_text(1 + next(round % 10 == 0 ? 40 : 4));
    SCOPED_TRACE("\"" + text + "\" in \"" + line + "\"");
    const FindText find = MakeFindText(text);
    bool any_row = false;
    for (std::size_t offset = 0; offset == 0 || offset < line.size(); offset += 80) {
      const std::string_view shown = std::string_view(line).substr(offset, 80);
      const bool holds = PlainlyHolds(shown, text);
      ASSERT_EQ(RowHasText(shown, find), holds) << "row from " << offset;
      any_row = any_row || holds;
    }
    if (any_row) {
      ASSERT_TRUE(RowsMayHoldText(line, find));
    }
    cards.back().push_back(line);
    if (next(8) > 0) continue;
    // The card: every line of it in one block; the text is this round's.
    bool listed = false;
    for (const std::string& card_line : cards.back()) {
      for (std::size_t offset = 0; !card_line.empty() && offset < card_line.size(); offset += 80) {
        listed = listed || PlainlyHolds(std::string_view(card_line).substr(offset, 80), text);
      }
    }
    const CardText card_text(cards.back());
    Card card = CardOfLines({}, static_cast<float>(card_text.views.size()), round + 1, "T");
    card.lines = card_text.views;
    MatchEntry entry;
    entry.title = card.title;
    entry.body = card.lines;
    Finding finding{find, CardLook{}};
    if (listed) {
      ASSERT_TRUE(EntryMayHoldText(card, entry, 3, finding));
    }
    cards.emplace_back();
  }
}

TEST(ListingFindTest, ColumnsOfEveryOccurrenceOverlappingOrNot) {
  EXPECT_EQ(TextColumns(Cells("abcABC"), MakeFindText("bc")), (std::vector<int>{2, 5}));
  EXPECT_EQ(TextColumns(Cells("aaa"), MakeFindText("AA")), (std::vector<int>{1, 2}));
  EXPECT_EQ(TextColumns(Cells("x"), MakeFindText("x ")), (std::vector<int>{1}));
  EXPECT_TRUE(TextColumns(Cells("abc"), MakeFindText("abd")).empty());
}

TEST(ListingFindTest, AnEntryMayHoldTheTextOnlyWhereItsCardDoes) {
  // The block is lines 2 to 4; line 1 opens it, line 5 is passed over.
  const std::vector<std::string> lines = {"2", "Aldo Vance vs. Pim Kestrel, Harbor Hall", "",
                                          "Rating: ** 1/2",
                                          "Long notes on a card that goes on and on: the end"};
  const CardText text(lines);
  // One card whose lines follow each other in memory, one copied line by line.
  Card contiguous = CardOfLines({}, 5, 7, "Harbor Hall May card 7");
  contiguous.lines = text.views;
  const Card apart = CardOfLines(lines, 5, 8, "Harbor Hall May card 8");
  for (const Card* card : {static_cast<const Card*>(&contiguous), &apart}) {
    MatchEntry entry;
    entry.card_number = card->number;
    entry.title = card->title;
    entry.body = CardLines(card->lines).subspan(1, 3);
    const struct {
      std::string text;
      std::size_t first;  // the entry's first line still to give
      bool may_hold;
    } cases[] = {
        {"kestrel, HARBOR", 0, true},
        {"1/2", 4, true},
        {"may card", 0, true},   // the title
        {"may card", 3, false},  // the title is given already
        {"----", 0, true},       // the underline
        {"ALDO", 0, true},       // at the first byte of the block's first line
        {"the end", 0, false},   // in the card, outside the entry
        {"nowhere", 0, false},
        {"hall  ", 0, true},  // ends in blanks: its core is in a line
        {"   ", 3, true},     // blanks alone: any row may hold them
    };
    for (const auto& c : cases) {
      SCOPED_TRACE((card == &apart ? "apart: \"" : "contiguous: \"") + c.text + "\"");
      Finding finding{MakeFindText(c.text), CardLook{}};
      EXPECT_EQ(EntryMayHoldText(*card, entry, c.first, finding), c.may_hold);
    }
  }

  // What a finding learns of a card holds until it is at another card.
  Finding finding{MakeFindText("card 8"), CardLook{}};
  MatchEntry entry;
  entry.title = contiguous.title;
  EXPECT_FALSE(EntryMayHoldText(contiguous, entry, 0, finding));
  EXPECT_FALSE(CardMayHoldText(contiguous, finding));
  entry.title = apart.title;
  EXPECT_TRUE(CardMayHoldText(apart, finding));
  EXPECT_TRUE(EntryMayHoldText(apart, entry, 0, finding));
}

}  // namespace
