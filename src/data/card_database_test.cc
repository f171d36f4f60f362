#include "data/card_database.h"

#include <string>
#include <vector>

#include "data/card_test_support.h"

namespace {

using CardDatabaseTest = CardDirectoryTest;

// A card-text file holding cards first..last, each with one line naming the card.
std::string CardText(int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += "1\r\ncard " + std::to_string(c) + "\r\n";
  return text;
}

std::string Titles(int count) {
  std::string text;
  for (int c = 1; c <= count; ++c) text += "Title " + std::to_string(c) + "\r\n";
  return text;
}

// Reads the whole database as the main sequence does: every card's lines joined by "|",
// and "fatal: <message>" in place of the rest when the reader stops the program.
std::vector<std::string> ReadAll() {
  std::vector<std::string> cards;
  try {
    const float count = OpenCardDatabase();
    for (std::int64_t c = 1; static_cast<double>(c) <= count; ++c) {
      const float lines = LoadCardLines(c);
      std::string joined;
      for (std::int64_t j = 1; static_cast<double>(j) <= lines; ++j) {
        joined += (j > 1 ? "|" : "") + CardLine(j);
      }
      cards.push_back(joined);
      ReleaseCardLines();
    }
  } catch (const ScriptEnded&) {
    cards.push_back("fatal: " + CardDirectoryTest::FatalMessage());
  }
  return cards;
}

TEST_F(CardDatabaseTest, NamesCardTextFiles) {
  EXPECT_EQ(CardTextFileName(1), "cardra.001");
  EXPECT_EQ(CardTextFileName(10), "cardra.010");
  EXPECT_EQ(CardTextFileName(100), "cardra.100");
  EXPECT_EQ(CardTextFileName(999), "cardra.999");
  EXPECT_EQ(CardTextFileName(1000), "cardra.1000");
}

TEST_F(CardDatabaseTest, NoCardsStillOpensTitlesAndFirstCardFile) {
  WriteFile("card.inf", "0\r\n");
  WriteFile("card.ovv", "");
  WriteFile("cardra.001", "");
  EXPECT_TRUE(ReadAll().empty());

  std::filesystem::remove("cardra.001");
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"fatal: File not found"});
}

TEST_F(CardDatabaseTest, ThirtyCardsAFile) {
  const struct {
    int count;
    int files;
  } cases[] = {{30, 1}, {31, 2}, {65, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ScriptReset();
    std::filesystem::remove_all("cardra.002");
    std::filesystem::remove_all("cardra.003");
    WriteFile("card.inf", std::to_string(c.count) + "\r\n");
    WriteFile("card.ovv", Titles(c.count) + "Extra title\r\n");
    WriteFile("cardra.001", CardText(1, 30));
    if (c.files >= 2) WriteFile("cardra.002", CardText(31, 60));
    if (c.files >= 3) WriteFile("cardra.003", CardText(61, 65) + "garbage that is never read");
    // The file after the last one needed must not be opened: a folder would fail.
    std::filesystem::create_directory(CardTextFileName(c.files + 1));

    const std::vector<std::string> cards = ReadAll();
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(c.count));
    for (int card = 1; card <= c.count; ++card) {
      EXPECT_EQ(cards[static_cast<std::size_t>(card - 1)], "card " + std::to_string(card));
    }
    EXPECT_EQ(CardTitle(c.count), "Title " + std::to_string(c.count));
    EXPECT_EQ(CardTitle(c.count + 1), "");
    std::filesystem::remove_all(CardTextFileName(c.files + 1));
  }
}

TEST_F(CardDatabaseTest, ReadsCardsLineByLine) {
  const struct {
    const char* name;
    std::string count;
    std::string titles;
    std::string cards;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty card", "2", "A\r\nB\r\n", "0\r\n1\r\nline\r\n", {"", "line"}},
      {"count then words", "1", "A\r\n", "3 first\r\nsecond\r\nthird\r\n", {"first|second|third"}},
      {"count then comma", "1", "A\r\n", "2,first\r\nsecond\r\n", {"first|second"}},
      {"fractional count", "1", "A\r\n", "2.6\r\na\r\nb\r\nc\r\n", {"a|b"}},
      {"count not a number", "2", "A\r\nB\r\n", "x\r\n1\r\nline\r\n", {"", "line"}},
      {"line count rounding to zero", "1", "A\r\n", "-0.5\r\n", {""}},
      {"negative line count", "1", "A\r\n", "-1\r\nline\r\n", {"fatal: Subscript out of range"}},
      {"negative card count", "-1", "A\r\n", "", {"fatal: Subscript out of range"}},
      {"card count rounding to zero", "-0.5", "", "", {}},
      {"fewer titles than cards", "3", "A\r\nB\r\n", "", {"fatal: Input past end of file"}},
      {"fewer cards than the count",
       "2",
       "A\r\nB\r\n",
       "1\r\nline\r\n",
       {"line", "fatal: Input past end of file"}},
      {"fewer lines than the count", "1", "A\r\n", "3\r\na\r\n", {"fatal: Input past end of file"}},
      {"empty card.inf", "", "", "", {"fatal: Input past end of file"}},
      {"huge count over a short file", "1E30", "A\r\n", "", {"fatal: Input past end of file"}},
      {"infinite count", "1E99999", "A\r\n", "", {"fatal: Input past end of file"}},
      {"LF-only titles read as one", "2", "A\nB\n", "", {"fatal: Input past end of file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptReset();
    ResetCardDatabase();
    WriteFile("card.inf", c.count.empty() ? "" : c.count + "\r\n");
    WriteFile("card.ovv", c.titles);
    WriteFile("cardra.001", c.cards);
    EXPECT_EQ(ReadAll(), c.expected);
  }
}

TEST_F(CardDatabaseTest, MillionsOfTinyLinesEndWithOutOfMemory) {
  // 300,000 empty lines are a small file but would cost far more in memory.
  const std::string empty_lines(300000, '\r');
  WriteFile("card.inf", "1E30\r\n");
  WriteFile("card.ovv", empty_lines);
  WriteFile("cardra.001", "");
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"fatal: Out of memory"});

  ScriptReset();
  WriteFile("card.inf", "1\r\n");
  WriteFile("card.ovv", "A\r\n");
  WriteFile("cardra.001", "1E30\r\n" + empty_lines);
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"fatal: Out of memory"});

  // A card of 100,000 lines of text still loads.
  ScriptReset();
  std::string lines = "100000\r\n";
  for (int j = 0; j < 100000; ++j) lines += "Aldo Vance vs. Pim Kestrel, Harbor Hall\r\n";
  WriteFile("cardra.001", lines);
  ASSERT_EQ(ReadAll().size(), 1u);
}

TEST_F(CardDatabaseTest, TitlesAreKeptExactly) {
  WriteFile("card.inf", "2\r\n");
  WriteFile("card.ovv", "  \"Gala\", night one \r\nA\nB\r\n");
  WriteFile("cardra.001", "0\r\n0\r\n");
  ReadAll();
  EXPECT_EQ(CardTitle(1), "  \"Gala\", night one ");
  EXPECT_EQ(CardTitle(2), "A\nB");
}

TEST_F(CardDatabaseTest, MissingFilesAreReportedInOrder) {
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"fatal: File not found"});
  WriteFile("card.inf", "31\r\n");
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"fatal: File not found"});
  WriteFile("card.ovv", Titles(31));
  WriteFile("cardra.001", CardText(1, 30));
  std::vector<std::string> cards = ReadAll();
  ASSERT_EQ(cards.size(), 31u);
  EXPECT_EQ(cards.back(), "fatal: File not found");
}

}  // namespace
