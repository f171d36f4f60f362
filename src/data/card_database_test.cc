#include "data/card_database.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/card_test_support.h"
#include "data/next_card_line.h"
#include "data/scripted_system_calls.h"

namespace {

using CardDatabaseTest = CardDirectoryTest;

// The titles of the cards that the last ReadAll loaded.
std::vector<std::string> titles;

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

// A collection of `count` cards, each with one line naming it, thirty to a file, the
// second file named `second` (in capitals, it is looked for in the folder).
void WriteCollection(const CardDirectoryTest& test, int count,
                     const std::string& second = "cardra.002") {
  test.WriteFile("card.inf", std::to_string(count) + "\r\n");
  test.WriteFile("card.ovv", Titles(count));
  for (int first = 1, file = 1; first <= count; first += kCardsPerFile, ++file) {
    test.WriteFile(file == 2 ? second : CardTextFileName(file),
                   CardText(first, std::min(first + kCardsPerFile - 1, count)));
  }
}

std::string Joined(const std::vector<std::string_view>& lines) {
  std::string joined;
  for (std::string_view line : lines) joined += (joined.empty() ? "" : "|") + std::string(line);
  return joined;
}

// Reads the whole database as the main sequence does: every card as its title, ":" and
// its lines joined by "|", and "fatal: <message>" in place of the rest when a read fails.
// Beside it the same database is read with every card in the raw form, which must give
// the same cards and fail at the same card.
std::vector<std::string> ReadAll(const std::string& directory) {
  std::vector<std::string> cards;
  titles.clear();
  auto opened = OpenCardDatabase(directory);
  auto raw_opened = OpenCardDatabase(directory);
  EXPECT_EQ(raw_opened.index(), opened.index());
  if (const auto* failure = std::get_if<CardFailure>(&opened)) {
    return {"fatal: " + std::string(failure->message)};
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  CardDatabase& raw_database = std::get<CardDatabase>(raw_opened);
  Card card;
  Card raw;
  for (std::int64_t c = 1; static_cast<double>(c) <= database.card_count; ++c) {
    const auto failure = LoadNextCard(database, card);
    const auto raw_failure = LoadNextCard(raw_database, raw, CardForm::kRaw);
    EXPECT_EQ(raw_failure.has_value(), failure.has_value()) << "card " << c;
    if (failure) {
      cards.push_back("fatal: " + std::string(failure->message));
      break;
    }
    if (!raw_failure) {
      EXPECT_EQ(raw.number, card.number);
      EXPECT_EQ(raw.title, card.title);
      EXPECT_EQ(raw.line_count, card.line_count);
      EXPECT_EQ(Joined(CardLineViews(raw)), Joined(card.lines)) << "card " << c;
    }
    cards.push_back(Joined(card.lines));
    titles.push_back(card.title);
  }
  return cards;
}

// A whole collection as read in order: each card as its title, ":" and its lines joined
// by "|", and the failure that ended the reading, if one did.
struct Reading {
  std::vector<std::string> cards;
  std::optional<CardFailure> failure;
};

// The plain cards from byte `at` of a run, up to `most` of them, each a count line of its
// number of lines, then those lines, all standing whole before the run's end: how many
// there are, where they end and how many lines they hold. Each card's lines, joined by
// "|" after each, are appended to `texts` when it is given.
struct PlainCards {
  std::int64_t cards = 0;
  std::size_t end = 0;
  std::int64_t lines = 0;
};

PlainCards CountPlainCards(const PlainCardRun& run, std::size_t at, std::int64_t most,
                           std::vector<std::string>* texts = nullptr) {
  PlainCards found{0, at, 0};
  // The line from `start` (its text, and where the next begins), if it ends in the run.
  const auto line_at = [&](std::size_t start) -> std::optional<std::string_view> {
    const char* const text = reinterpret_cast<const char*>(run.origin) + start;
    const char* const cr = std::find(text, text + (run.end - start), '\r');
    if (cr == text + (run.end - start)) return std::nullopt;
    return std::string_view(text, static_cast<std::size_t>(cr - text));
  };
  while (found.cards < most && found.end < run.end) {
    std::size_t next = found.end;
    const auto count_line = line_at(next);
    if (!count_line) break;
    const std::int64_t count = std::stoll(std::string(*count_line));
    next += count_line->size() + 2;
    std::string text;
    std::int64_t k = 0;
    for (; k < count && next < run.end; ++k) {
      const auto line = line_at(next);
      if (!line) break;
      text += std::string(*line) + "|";
      next += line->size() + 2;
    }
    if (k < count) break;
    if (texts != nullptr) texts->push_back(text);
    found = PlainCards{found.cards + 1, next, found.lines + count + 1};
  }
  return found;
}

// With `pass_runs`, up to three of the cards ahead that stand plain are passed over at a
// time (PassPlainCards), as the listing forms pass over those without an entry, and
// taken as the bytes they stand in, their titles "Title N".
Reading ReadCollection(const std::string& directory, bool pass_runs = false) {
  Reading reading;
  auto opened = OpenCardDatabase(directory);
  if (auto* failure = std::get_if<CardFailure>(&opened)) {
    reading.failure = std::move(*failure);
    return reading;
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  while (HasNextCard(database)) {
    const PlainCardRun run = pass_runs ? PlainCardsAhead(database) : PlainCardRun{};
    std::vector<std::string> texts;
    const PlainCards plain =
        CountPlainCards(run, run.start, std::min<std::int64_t>(run.most, 3), &texts);
    if (plain.cards > 0) {
      for (const std::string& text : texts) {
        reading.cards.push_back("Title " + std::to_string(reading.cards.size() + 1) + ":" + text);
      }
      PassPlainCards(database, plain.cards, plain.end, plain.lines);
      continue;
    }
    reading.failure = LoadNextCard(database, card);
    if (reading.failure) break;
    std::string text = card.title + ":";
    for (std::string_view line : card.lines) text += std::string(line) + "|";
    reading.cards.push_back(text);
  }
  return reading;
}

TEST_F(CardDatabaseTest, NoCardsStillOpensTitlesAndFirstCardFile) {
  WriteFile("card.inf", "0\r\n");
  WriteFile("card.ovv", "");
  WriteFile("cardra.001", "");
  EXPECT_TRUE(ReadAll(Directory()).empty());

  std::filesystem::remove(Path("cardra.001"));
  EXPECT_EQ(ReadAll(Directory()), std::vector<std::string>{"fatal: File not found"});
}

TEST_F(CardDatabaseTest, ThirtyCardsAFile) {
  const struct {
    int count;
    int files;
  } cases[] = {{30, 1}, {31, 2}, {65, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    std::filesystem::remove_all(Path("cardra.002"));
    std::filesystem::remove_all(Path("cardra.003"));
    WriteFile("card.inf", std::to_string(c.count) + "\r\n");
    WriteFile("card.ovv", Titles(c.count) + "Extra title\r\n");
    WriteFile("cardra.001", CardText(1, 30));
    if (c.files >= 2) WriteFile("cardra.002", CardText(31, 60));
    if (c.files >= 3) WriteFile("cardra.003", CardText(61, 65) + "garbage that is never read");
    // The file after the last one needed must not be opened: a folder would fail.
    std::filesystem::create_directory(Path(CardTextFileName(c.files + 1)));

    const std::vector<std::string> cards = ReadAll(Directory());
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(c.count));
    for (int card = 1; card <= c.count; ++card) {
      EXPECT_EQ(cards[static_cast<std::size_t>(card - 1)], "card " + std::to_string(card));
    }
    EXPECT_EQ(titles.back(), "Title " + std::to_string(c.count));
    std::filesystem::remove_all(Path(CardTextFileName(c.files + 1)));
  }
}

// Plain cards passed over in runs leave the reader where loading them would have: the
// cards after them have their own numbers, titles, lines and line numbers. No run begins
// at a file's first card or takes more than the file, the collection or the plain titles
// hold.
TEST_F(CardDatabaseTest, PlainCardsPassedOverLeaveTheReaderInStep) {
  WriteFile("card.inf", "65\r\n");
  // Title 50 needs the careful rules, which drop its NUL.
  std::string titles_text = Titles(65);
  titles_text.insert(titles_text.find("Title 50") + 2, 1, '\0');
  WriteFile("card.ovv", titles_text);
  // Lines after a file's thirty cards are no card's.
  WriteFile("cardra.001", CardText(1, 30) + "1\r\nnot card 31\r\n");
  WriteFile("cardra.002", CardText(31, 45) + "2\r\nlong\r\ncard 46\r\n" + CardText(47, 60));
  WriteFile("cardra.003", CardText(61, 70));
  for (const std::int64_t taken : {1, 2, 7, 100}) {
    SCOPED_TRACE(taken);
    auto opened = OpenCardDatabase(Directory());
    ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
    CardDatabase& database = std::get<CardDatabase>(opened);
    Card card;
    std::vector<std::int64_t> passed;
    while (HasNextCard(database)) {
      const PlainCardRun run = PlainCardsAhead(database);
      const std::int64_t next = database.cards_read + 1;
      if (run.most > 0) {
        EXPECT_NE(next % kCardsPerFile, 1) << "a run at the first card of a file";
        EXPECT_LE(next - 1 + run.most, std::min<std::int64_t>(65, database.last_card_of_file));
        const PlainCards plain = CountPlainCards(run, run.start, std::min(taken, run.most));
        PassPlainCards(database, plain.cards, plain.end, plain.lines);
        for (std::int64_t c = next; c < next + plain.cards; ++c) passed.push_back(c);
        continue;
      }
      const std::int64_t line = NextCardLine(database);
      ASSERT_FALSE(LoadNextCard(database, card, CardForm::kRaw));
      EXPECT_EQ(card.number, next);
      EXPECT_EQ(std::string(card.title), "Title " + std::to_string(next));
      EXPECT_EQ(database.titles.line_number, next + 1);  // the next title's line
      EXPECT_EQ(Joined(CardLineViews(card)),
                next == 46 ? "long|card 46" : "card " + std::to_string(next));
      // Each card is two lines long but card 46, three.
      const std::int64_t in_file = (next - 1) % kCardsPerFile;
      EXPECT_EQ(line, 1 + 2 * in_file + (next > 46 && next <= 60 ? 1 : 0)) << "card " << next;
    }
    EXPECT_EQ(database.cards_read, 65);
    EXPECT_GT(passed.size(), 50u);
    EXPECT_EQ(std::count(passed.begin(), passed.end(), 50), 0) << "a title that is not plain";
  }
}

// A card whose lines all end in CR LF and hold no byte that needs the careful rules is
// handed out raw, its bytes as they stand in the block; any other card as views.
TEST_F(CardDatabaseTest, OnlyACardOfPlainLinesIsHandedOutRaw) {
  WriteFile("card.inf", "4\r\n");
  WriteFile("card.ovv", Titles(4));
  constexpr char kText[] = "2\r\na\r\nb\r\n1\r\nx\ny\r\n1\r\nnul \0\r\n1\r\nplain\r\n";
  WriteFile("cardra.001", std::string(kText, sizeof kText - 1));
  auto opened = OpenCardDatabase(Directory());
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  std::vector<bool> held;
  for (int c = 1; c <= 4; ++c) {
    ASSERT_FALSE(LoadNextCard(database, card, CardForm::kRaw).has_value());
    held.push_back(card.raw.held);
  }
  EXPECT_EQ(held, (std::vector<bool>{true, false, false, true}));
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
      {"count after blanks", "1", "A\r\n", "  2\r\na\r\nb\r\n", {"a|b"}},
      {"count of seven digits", "1", "A\r\n", "0000002\r\na\r\nb\r\nc\r\n", {"a|b"}},
      {"a plain card after a careful one",
       "2",
       "A\r\nB\r\n",
       std::string("2\r\na\0x\r\nb\r\n1\r\nc\r\n", 17),
       {"ax|b", "c"}},
      {"a careful title between plain ones",
       "3",
       std::string("A\r\nB\0b\r\nC\r\n", 11),
       "0\r\n0\r\n1\r\nc\r\n",
       {"", "", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("card.inf", c.count.empty() ? "" : c.count + "\r\n");
    WriteFile("card.ovv", c.titles);
    WriteFile("cardra.001", c.cards);
    EXPECT_EQ(ReadAll(Directory()), c.expected);
  }
}

// Thirty cards of `lines` lines each, every seventh line with a NUL (dropped when read)
// when `careful`, and what ReadCollection makes of each.
struct CardsOfLines {
  std::string text;
  std::vector<std::string> expected;
};

CardsOfLines ThirtyCards(int lines, bool careful) {
  CardsOfLines cards;
  for (int c = 1; c <= 30; ++c) {
    cards.text += std::to_string(lines) + "\r\n";
    std::string read = "Title " + std::to_string(c) + ":";
    for (int j = 1; j <= lines; ++j) {
      const std::string line = "card " + std::to_string(c) + " line " + std::to_string(j);
      const bool nul = careful && (c * lines + j) % 7 == 0;
      cards.text += nul ? line.substr(0, 4) + '\0' + line.substr(4) : line;
      cards.text += "\r\n";
      read += line + "|";
    }
    cards.expected.push_back(read);
  }
  return cards;
}

TEST_F(CardDatabaseTest, CardsAcrossBlocksReadAsTheirLines) {
  // Cards that run across the ends of the blocks a file is read in, in files of plain
  // lines and of lines that need the careful rules here and there.
  for (const bool careful : {false, true}) {
    for (const int lines : {1, 97, 1000}) {
      SCOPED_TRACE(std::to_string(lines) + (careful ? " lines, some careful" : " plain lines"));
      const CardsOfLines cards = ThirtyCards(lines, careful);
      WriteFile("card.inf", "30\r\n");
      WriteFile("card.ovv", Titles(30));
      WriteFile("cardra.001", cards.text);
      const Reading reading = ReadCollection(Directory());
      EXPECT_FALSE(reading.failure);
      EXPECT_EQ(reading.cards, cards.expected);
    }
  }
}

TEST_F(CardDatabaseTest, EverySpotToldBetweenCardsReadsTheSameCardsAgain) {
  const CardsOfLines cards = ThirtyCards(97, true);
  WriteFile("card.inf", "35\r\n");
  WriteFile("card.ovv", Titles(35));
  WriteFile("cardra.001", cards.text);
  WriteFile("cardra.002", CardText(31, 35));
  const auto read_on = [](CardDatabase& database) {
    std::vector<std::string> read;
    Card card;
    while (HasNextCard(database)) {
      if (LoadNextCard(database, card)) return read;
      std::string text = card.title + ":";
      for (std::string_view line : card.lines) text += std::string(line) + "|";
      read.push_back(text);
    }
    return read;
  };
  for (int told = 0; told <= 35; ++told) {
    SCOPED_TRACE("told after card " + std::to_string(told));
    auto opened = OpenCardDatabase(Directory());
    ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
    CardDatabase& database = std::get<CardDatabase>(opened);
    Card card;
    for (int k = 1; k <= told; ++k) ASSERT_FALSE(LoadNextCard(database, card));
    const CardDatabaseSpot spot = TellCardDatabase(database);
    const std::vector<std::string> first = read_on(database);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(35 - told));
    ASSERT_FALSE(SeekCardDatabase(database, spot));
    EXPECT_EQ(read_on(database), first);
  }
}

TEST_F(CardDatabaseTest, MillionsOfTinyLinesInACardEndWithOutOfMemory) {
  // 300,000 empty lines are a small file but would cost far more in memory.
  const std::string empty_lines(300000, '\r');
  WriteFile("card.inf", "1\r\n");
  WriteFile("card.ovv", "A\r\n");
  WriteFile("cardra.001", "1E30\r\n" + empty_lines);
  EXPECT_EQ(ReadAll(Directory()), std::vector<std::string>{"fatal: Out of memory"});

  // A card of 100,000 lines of text still loads.
  std::string lines = "100000\r\n";
  for (int j = 0; j < 100000; ++j) lines += "Aldo Vance vs. Pim Kestrel, Harbor Hall\r\n";
  WriteFile("cardra.001", lines);
  ASSERT_EQ(ReadAll(Directory()).size(), 1u);
}

TEST_F(CardDatabaseTest, TitlesAreKeptExactly) {
  WriteFile("card.inf", "2\r\n");
  WriteFile("card.ovv", "  \"Gala\", night one \r\nA\nB\r\n");
  WriteFile("cardra.001", "0\r\n0\r\n");
  ReadAll(Directory());
  EXPECT_EQ(titles, (std::vector<std::string>{"  \"Gala\", night one ", "A\nB"}));
}

TEST_F(CardDatabaseTest, MissingFilesAreReportedInOrder) {
  EXPECT_EQ(ReadAll(Directory()), std::vector<std::string>{"fatal: File not found"});
  WriteFile("card.inf", "31\r\n");
  EXPECT_EQ(ReadAll(Directory()), std::vector<std::string>{"fatal: File not found"});
  WriteFile("card.ovv", Titles(31));
  WriteFile("cardra.001", CardText(1, 30));
  std::vector<std::string> cards = ReadAll(Directory());
  ASSERT_EQ(cards.size(), 31u);
  EXPECT_EQ(cards.back(), "fatal: File not found");
}

TEST_F(CardDatabaseTest, ALaterFileFailsOnlyWhenItsFirstCardIsRead) {
  // Four files' worth of cards: the third is a folder, the fourth is missing.
  WriteFile("card.inf", "100\r\n");
  WriteFile("card.ovv", Titles(100));
  WriteFile("cardra.001", CardText(1, 30));
  WriteFile("cardra.002", CardText(31, 60));
  std::filesystem::create_directory(directory_ / "cardra.003");
  std::vector<std::string> cards = ReadAll(Directory());
  ASSERT_EQ(cards.size(), 61u);
  EXPECT_EQ(cards[59], "card 60");
  EXPECT_EQ(cards.back(), "fatal: Path/File access error");

  // Once the third file is there, the read goes on to the missing fourth, at card 91.
  std::filesystem::remove(directory_ / "cardra.003");
  WriteFile("cardra.003", CardText(61, 90));
  auto opened = OpenCardDatabase(Directory());
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  for (int c = 1; c <= 90; ++c) {
    ASSERT_FALSE(LoadNextCard(database, card)) << "card " << c;
    ASSERT_EQ(card.lines.size(), 1u);
    ASSERT_EQ(card.lines[0], "card " + std::to_string(c));
  }
  const auto failure = LoadNextCard(database, card);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, kFileNotFound);
  EXPECT_EQ(failure->file, "cardra.004");
}

TEST_F(CardDatabaseTest, TitlesCostNoMemoryAndAreCheckedBeforeTheFirstCard) {
  // Millions of empty titles are only counted, never kept.
  WriteFile("card.inf", "3000000\r\n");
  WriteFile("card.ovv", std::string(3000000, '\r'));
  WriteFile("cardra.001", "1\r\nfirst\r\n");
  auto opened = OpenCardDatabase(Directory());
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
  Card card;
  ASSERT_FALSE(LoadNextCard(std::get<CardDatabase>(opened), card));
  EXPECT_EQ(card.title, "");
  EXPECT_EQ(card.lines, std::vector<std::string_view>{"first"});

  // One title short: the database does not open, whatever the card files hold.
  WriteFile("card.ovv", std::string(2999999, '\r'));
  EXPECT_EQ(ReadAll(Directory()), std::vector<std::string>{"fatal: Input past end of file"});
}

TEST_F(CardDatabaseTest, FailuresNameTheFileTheLineAndWhatWasExpected) {
  const struct {
    const char* name;
    std::string count;
    std::string titles;
    std::string cards;
    const char* file;
    std::int64_t line;
    const char* expected;
  } cases[] = {
      {"no count", "", "", "", "card.inf", 1, "the number of cards"},
      {"titles short", "3\r\n", "A\r\nB\r\n", "", "card.ovv", 3, "the title of card 3"},
      {"card text short", "2\r\n", "A\r\nB\r\n", "1\r\nx\r\n", "cardra.001", 3,
       "the line count of card 2"},
      {"card line missing", "1\r\n", "A\r\n", "3\r\nx\r\ny\r\n", "cardra.001", 4,
       "line 3 of card 1"},
      {"negative line count", "1\r\n", "A\r\n", "-4\r\n", "cardra.001", 1,
       "a line count of 0 or more for card 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("card.inf", c.count);
    WriteFile("card.ovv", c.titles);
    WriteFile("cardra.001", c.cards);
    auto opened = OpenCardDatabase(Directory());
    std::optional<CardFailure> failure;
    if (auto* database = std::get_if<CardDatabase>(&opened)) {
      Card card;
      for (std::int64_t k = 1; !failure && k <= 3; ++k) failure = LoadNextCard(*database, card);
    } else {
      failure = std::get<CardFailure>(opened);
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, c.file);
    EXPECT_EQ(failure->line, c.line);
    EXPECT_EQ(failure->expected, c.expected);
  }
}

TEST_F(CardDatabaseTest, FilesReadAgainAfterASeekMustBeTheFilesFirstRead) {
  const struct {
    const char* name;
    void (*change)(const CardDatabaseTest& test);
    std::string message;  // empty: the cards read again as before
  } cases[] = {
      {"unchanged", [](const CardDatabaseTest&) {}, ""},
      {"another file in its place",
       [](const CardDatabaseTest& test) {
         test.WriteFile("fresh", CardText(61, 65));
         std::filesystem::rename(test.Path("fresh"), test.Path("cardra.003"));
       },
       "Path/File access error"},
      {"rewritten longer",
       [](const CardDatabaseTest& test) {
         test.WriteFile("cardra.003", CardText(61, 65) + "more");
       },
       "Path/File access error"},
      {"touched",
       [](const CardDatabaseTest& test) {
         const auto path = test.Path("cardra.003");
         std::filesystem::last_write_time(
             path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
       },
       "Path/File access error"},
      {"removed",
       [](const CardDatabaseTest& test) { std::filesystem::remove(test.Path("cardra.003")); },
       "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCollection(*this, 65);
    auto opened = OpenCardDatabase(Directory());
    ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
    CardDatabase& database = std::get<CardDatabase>(opened);
    Card card;
    for (int k = 1; k <= 20; ++k) ASSERT_FALSE(LoadNextCard(database, card));
    const CardDatabaseSpot spot = TellCardDatabase(database);
    while (HasNextCard(database)) ASSERT_FALSE(LoadNextCard(database, card));

    // Back at card 21 after cardra.003 changed: files 1 and 2 are as they were.
    c.change(*this);
    ASSERT_FALSE(SeekCardDatabase(database, spot));
    std::optional<CardFailure> failure;
    std::int64_t loaded = 20;
    while (!failure && HasNextCard(database)) {
      failure = LoadNextCard(database, card);
      if (!failure) ++loaded;
    }
    if (c.message.empty()) {
      EXPECT_FALSE(failure);
      EXPECT_EQ(card.lines, std::vector<std::string_view>{"card 65"});
      continue;
    }
    if (!failure) {
      ADD_FAILURE() << "read again without a failure";
      continue;
    }
    EXPECT_EQ(loaded, 60);
    EXPECT_EQ(failure->message, c.message);
    EXPECT_EQ(failure->file, "cardra.003");
    EXPECT_EQ(failure->file_changed, c.message == kPathFileAccessError);
  }
}

// The card file that system call `call` of the last reading was made on: a call on the
// folder looked in it for the name the call before asked for.
std::string FileOfCall(const std::string& directory, std::int64_t call) {
  std::string path = FailedCallPath();
  if (path == directory) path = OpenedPath(call - 1);
  std::string name = std::filesystem::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

TEST_F(CardDatabaseTest, EverySystemCallThatFailsEndsTheReadingAtItsFile) {
  // Three card-text files, the second written in capitals so that it is looked for in
  // the folder; the first card's lines take more than one block, and a NUL in card 40
  // is read by the careful rules.
  std::string first = "4000\r\n";
  for (int j = 1; j <= 4000; ++j)
    first += "Aldo Vance vs. Pim Kestrel, line " + std::to_string(j) + "\r\n";
  WriteFile("card.inf", "65\r\n");
  WriteFile("card.ovv", Titles(65));
  WriteFile("cardra.001", first + CardText(2, 30));
  WriteFile("CARDRA.002", CardText(31, 39) + std::string("1\r\nx\0y\r\n", 8) + CardText(41, 60));
  WriteFile("cardra.003", CardText(61, 65));

  ScriptSystemCallFailure(0, 0);
  const Reading whole = ReadCollection(Directory());
  ASSERT_FALSE(whole.failure) << whole.failure->message;
  ASSERT_EQ(whole.cards.size(), 65u);
  const std::int64_t calls = SystemCallsMade();
  ASSERT_GE(calls, 12);
  // Passing plain cards over in runs makes the same calls, and gives the same cards.
  ScriptSystemCallFailure(0, 0);
  const Reading passing = ReadCollection(Directory(), true);
  EXPECT_TRUE(passing.cards == whole.cards);
  EXPECT_EQ(SystemCallsMade(), calls);
  for (std::int64_t call = 1; call <= calls; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    for (const bool pass_runs : {false, true}) {
      SCOPED_TRACE(pass_runs ? "runs passed over" : "every card loaded");
      // Interrupted by a signal, the call is made again.
      ScriptSystemCallFailure(call, EINTR);
      const Reading interrupted = ReadCollection(Directory(), pass_runs);
      EXPECT_FALSE(interrupted.failure);
      EXPECT_EQ(interrupted.cards, whole.cards);
      for (const int error : {EIO, ENOMEM, EMFILE, ENFILE}) {
        SCOPED_TRACE(std::strerror(error));
        ScriptSystemCallFailure(call, error);
        const Reading failed = ReadCollection(Directory(), pass_runs);
        ASSERT_TRUE(failed.failure);
        EXPECT_EQ(failed.failure->message, error == ENOMEM ? kOutOfMemory : kPathFileAccessError);
        EXPECT_EQ(failed.failure->system_error, error);
        EXPECT_EQ(failed.failure->file, FileOfCall(Directory(), call));
        // What was read before the failure is the start of the collection, exactly.
        ASSERT_LE(failed.cards.size(), whole.cards.size());
        EXPECT_TRUE(std::equal(failed.cards.begin(), failed.cards.end(), whole.cards.begin()));
      }
    }
  }
  ScriptSystemCallFailure(0, 0);
}

}  // namespace

namespace {

// The database of the directory with every card read once, as a reader that comes back
// to its entries has it.
std::variant<CardDatabase, CardFailure> ReadOnce(const std::string& directory) {
  auto opened = OpenCardDatabase(directory);
  if (auto* database = std::get_if<CardDatabase>(&opened)) {
    Card card;
    while (HasNextCard(*database)) {
      if (auto failure = LoadNextCard(*database, card)) return *failure;
    }
  }
  return opened;
}

// Reads the bytes of card-text file `file_number` again, from `offset` on.
std::variant<std::string, CardFailure> ReadAgain(const CardDatabase& database,
                                                 std::int64_t file_number, std::int64_t offset,
                                                 std::size_t size) {
  auto opened = ReopenCardTextFile(database, file_number);
  if (auto* failure = std::get_if<CardFailure>(&opened)) return *failure;
  std::string bytes;
  if (auto failure = ReadCardFileBytes(std::get<CardFile>(opened), offset, size, bytes)) {
    return *failure;
  }
  return bytes;
}

}  // namespace

TEST_F(CardDatabaseTest, TitlesAndBytesAreReadAgainFromTheFilesFirstRead) {
  WriteCollection(*this, 35, "CARDRA.002");
  auto read = ReadOnce(Directory());
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(read));
  CardDatabase& database = std::get<CardDatabase>(read);

  // The titles alone, in order, from where the reading began.
  CardDatabaseSpot start;
  start.titles.identity = database.titles.identity;
  start.texts.identity = database.text_identities[0];
  ASSERT_FALSE(SeekCardTitles(database, start));
  EXPECT_FALSE(database.texts.descriptor.IsOpen());
  Text title;
  for (int c = 1; c <= 35; ++c) {
    ASSERT_FALSE(ReadNextTitle(database, title));
    EXPECT_EQ(title, "Title " + std::to_string(c));
  }

  // "card 32" stands after the 12 bytes of card 31 and its own count line.
  const auto bytes = ReadAgain(database, 2, 15, 7);
  ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
  EXPECT_EQ(std::get<std::string>(bytes), "card 32");
  const auto past_end = ReadAgain(database, 2, 60, 10);
  ASSERT_TRUE(std::holds_alternative<CardFailure>(past_end));
  EXPECT_TRUE(std::get<CardFailure>(past_end).file_changed);

  // Every call of the reading again: interrupted, it is made again; failing otherwise,
  // it fails with its error, naming the file.
  ScriptSystemCallFailure(0, 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(ReadAgain(database, 2, 15, 7)));
  const std::int64_t calls = SystemCallsMade();
  ASSERT_GE(calls, 2);
  for (std::int64_t call = 1; call <= calls; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    ScriptSystemCallFailure(call, EINTR);
    const auto interrupted = ReadAgain(database, 2, 15, 7);
    ASSERT_TRUE(std::holds_alternative<std::string>(interrupted));
    EXPECT_EQ(std::get<std::string>(interrupted), "card 32");
    for (const int error : {EIO, ENOMEM, EMFILE, ENFILE}) {
      SCOPED_TRACE(std::strerror(error));
      ScriptSystemCallFailure(call, error);
      const auto failed = ReadAgain(database, 2, 15, 7);
      ASSERT_TRUE(std::holds_alternative<CardFailure>(failed));
      EXPECT_EQ(std::get<CardFailure>(failed).system_error, error);
      EXPECT_EQ(std::get<CardFailure>(failed).message,
                error == ENOMEM ? kOutOfMemory : kPathFileAccessError);
      EXPECT_EQ(FileOfCall(Directory(), call), "cardra.002");
    }
  }
  ScriptSystemCallFailure(0, 0);

  // A file changed or gone since it was first read is not read again.
  WriteFile("CARDRA.002", CardText(31, 36));
  const auto changed = ReadAgain(database, 2, 15, 7);
  ASSERT_TRUE(std::holds_alternative<CardFailure>(changed));
  EXPECT_EQ(std::get<CardFailure>(changed).message, kPathFileAccessError);
  EXPECT_TRUE(std::get<CardFailure>(changed).file_changed);
  std::filesystem::remove(Path("CARDRA.002"));
  const auto gone = ReadAgain(database, 2, 15, 7);
  ASSERT_TRUE(std::holds_alternative<CardFailure>(gone));
  EXPECT_EQ(std::get<CardFailure>(gone).message, kFileNotFound);
  // Nor is a file that was never read.
  const auto never = ReadAgain(database, 3, 0, 1);
  ASSERT_TRUE(std::holds_alternative<CardFailure>(never));
}
