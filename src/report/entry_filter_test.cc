#include "report/entry_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "report/card_block_cases_test_support.h"

namespace {

// The search the slow way: every place, every byte, A-Z folded; the first place found.
std::size_t FindSlowly(const std::string& text, const std::string& folded) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t at = 0; at + folded.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < folded.size() && fold(text[at + i]) == folded[i]) ++i;
    if (i == folded.size()) return at;
  }
  return std::string::npos;
}

TEST(EntryFilterTest, MatchesAsciiLettersInEitherCaseAndAllElseExactly) {
  const struct {
    const char* text;
    const char* folded;
    bool found;
  } cases[] = {
      {"Pim Kestrel", "kestrel", true},
      {"PIM KESTREL", "kestrel", true},
      {"kEsTrEl", "kestrel", true},
      {"Kestre", "kestrel", false},
      {"Kestrel", "", true},
      {"", "k", false},
      {"a@b", "a`b", false},          // '@' and '`' differ only in the bit that folds letters
      {"[x]", "{x}", false},          // and so do '[' and '{'
      {"Caf\x82", "caf\x82", true},   // code page 437 e-acute, exactly
      {"Caf\x90", "caf\x82", false},  // its capital is another byte
      {"x\x01y", "\x01", true},
      {"tab\there", "b\th", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContainsFolded(c.text, c.folded), c.found) << c.text << " / " << c.folded;
  }
}

// Texts of every length around the sixteen, thirty-two and sixty-four places tried at a
// time, with the text looked for put at every place, agree with the slow search, on
// whether it is there and where it is first.
TEST(EntryFilterTest, AgreesWithTheSlowSearchAtEveryPlace) {
  std::mt19937 random(11);
  const std::string alphabet = "aAbBkK@`[{ \x82";
  for (int n = 0; n < 20000; ++n) {
    std::string text(random() % 160, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    std::string folded(1 + random() % 5, ' ');
    for (char& c : folded) {
      c = alphabet[random() % alphabet.size()];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    if (random() % 2 == 0 && folded.size() <= text.size()) {
      text.replace(random() % (text.size() - folded.size() + 1), folded.size(), folded);
    }
    const std::size_t first = FindSlowly(text, folded);
    ASSERT_EQ(ContainsFolded(text, folded), first != std::string::npos)
        << '\'' << text << "' / '" << folded << '\'';
    ASSERT_EQ(RunFindFolded(text, MakeFoldedText(folded)), first)
        << '\'' << text << "' / '" << folded << '\'';
  }
}

// Lines of a file's block stand one after another with their CR LF between them, and are
// searched together: what is found is still found within one line.
struct FilterCase {
  const char* name;
  std::vector<const char*> texts;
  bool passes;
};

TEST(EntryFilterTest, KeepsTheEntriesWhoseTitleOrListedLinesHoldEveryText) {
  // The card's lines as a block of a file holds them, and as copied lines, back to back.
  const std::string block = "2\r\nAldo Vance vs. Pim KESTREL\r\n\r\nRating: ***\r\n";
  std::vector<std::string_view> in_block;
  for (std::size_t at = 0; at < block.size();) {
    const std::size_t end = block.find("\r\n", at);
    in_block.emplace_back(block.data() + at, end - at);
    at = end + 2;
  }
  const std::string copied = "2Aldo Vance vs. Pim KESTRELRating: ***";
  const std::vector<std::string_view> back_to_back_lines = {
      std::string_view(copied).substr(0, 1), std::string_view(copied).substr(1, 26),
      std::string_view(copied).substr(27, 0), std::string_view(copied).substr(27)};
  const FilterCase cases[] = {
      {"no texts", {}, true},
      {"in a line", {"kestrel"}, true},
      {"in the title", {"Harbor"}, true},
      {"in both, each", {"harbor", "vance"}, true},
      {"one text missing", {"vance", "Brink"}, false},
      {"the rating line is listed", {"rating: *"}, true},
      {"not across two lines", {"kestrelrating"}, false},
      {"not across lines with what stands between them", {"l\r\n\r\nr"}, false},
      {"not in the count line, which is not listed", {"2"}, false},
  };
  const std::vector<std::string_view>& in_file = in_block;
  for (const auto* lines : {&in_file, &back_to_back_lines}) {
    Card card;
    card.number = 3;
    card.title = "Harbor Hall Open";
    card.line_count = 4;
    card.lines = *lines;
    SearchCriteria every;
    every.mode = SearchMode::AnyRating;
    MatchScan scan = StartMatchScan(card);
    const auto entry = NextMatch(scan, card, every);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->body.size(), 3u);
    for (const FilterCase& c : cases) {
      SCOPED_TRACE(c.name);
      const EntryFilter filter = MakeEntryFilter({c.texts.begin(), c.texts.end()});
      EXPECT_EQ(EntryPasses(filter, *entry), c.passes);
    }
  }
}

// A card in the raw form may pass when each text stands in its title or its lines, in
// either case of the ASCII letters; one whose lines are not raw always may.
TEST(EntryFilterTest, ACardMayPassWhenItsTitleOrLinesHoldEveryText) {
  const std::vector<std::string> lines = {"1", "Pim Kestrel vs. Ada", "Rating: **"};
  const struct {
    std::vector<Text> texts;
    bool may_pass;
  } cases[] = {
      {{}, true},
      {{"kestrel"}, true},
      {{"KESTREL", "rating: **"}, true},
      {{"Owl"}, true},  // in the title
      {{"Kestrel", "Heron"}, false},
      {{"Heron"}, false},
      {{"Ada\r\nRating"}, true},  // across lines in the bytes: the entries decide
  };
  const RawCardOfLines raw = MakeRawCard(lines, 3.0f, 1, "Owl");
  const Card views = CardOfLines(lines, 3.0f, 1, "Owl");
  for (const auto& c : cases) {
    const EntryFilter filter = MakeEntryFilter(c.texts);
    EXPECT_EQ(CardMayPass(filter, raw.card), c.may_pass) << testing::PrintToString(c.texts);
    EXPECT_TRUE(CardMayPass(filter, views));
  }
}

TEST(EntryFilterTest, TheCaptionNamesEachText) {
  EXPECT_EQ(FilterCaption(MakeEntryFilter({})), "");
  EXPECT_EQ(FilterCaption(MakeEntryFilter({"Kestrel"})), " containing \"Kestrel\"");
  EXPECT_EQ(FilterCaption(MakeEntryFilter({"Kestrel", "Title", "\x82t\x82"})),
            " containing \"Kestrel\" and \"Title\" and \"\x82t\x82\"");
}

}  // namespace
