/*
 * Runs JSON Lines through a whole import on disk and compares the card files with the exact bytes
 * they should hold. Import writes the text to input.jsonl, starts a collection in the folder
 * "cards" and feeds one to the other; the tests then look at the outcome it returns and, through
 * Read and Exists, at the files left behind. Problems turns an outcome into strings, so that a
 * list of complaints is compared in one go. Imports within one test share the same folder, so
 * their order, and what is removed between them, matters.
 */
#include "app/collection_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/collection_check.h"
#include "data/card_test_support.h"

namespace {

class CollectionImportTest : public CardDirectoryTest {
 protected:
  // Imports the JSON Lines into the folder "cards" of the test's folder.
  ImportOutcome Import(const std::string& json_lines, bool replace = false) {
    WriteFile("input.jsonl", json_lines);
    const int input = open(Path("input.jsonl").c_str(), O_RDONLY | O_CLOEXEC);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns an outcome.
    EXPECT_GE(input, 0);
    auto started = StartCollection(Path("cards"), replace);
    EXPECT_TRUE(std::holds_alternative<CollectionWriter>(started));
    ImportOutcome outcome;
    // When the collection could not be started, the test has already failed above and gets a
    // default outcome here, where std::get would throw.
    if (auto* writer = std::get_if<CollectionWriter>(&started)) {
      outcome = ImportCollection(input, *writer);
    }
    close(input);
    return outcome;
  }

  std::string Read(const std::string& name) const {
    // Binary, so that the CR LF ends are compared as they are on disk. A file that cannot be
    // opened reads as an empty string; where absence itself is the point, the tests ask Exists.
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
};

// "LINE:COLUMN: error: message" or "... warning: ...".
std::vector<std::string> Problems(const ImportOutcome& outcome) {
  std::vector<std::string> lines;
  for (const ImportProblem& problem : outcome.problems) {
    lines.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) +
                    (problem.error ? ": error: " : ": warning: ") + problem.message);
  }
  return lines;
}

// Entries make blocks of a card: their lines, then their rating line, the count counting
// them. Lines that hold the rating line are taken as they stand, as --json writes them,
// and the same block listed again for its other rating is written once.
TEST_F(CollectionImportTest, EntriesMakeTheBlocksOfACard) {
  const ImportOutcome outcome = Import(
      R"({"card":1,"title":"Harbor Hall Open","rating":"*** 1/2","lines":["Aldo Vance vs. Pim Kestrel","Title match, went the distance"]})"
      "\n"
      R"({"card":1,"title":"Harbor Hall Open","rating":"-*","stars":-1,"lines":["Rosa Brink vs. Teo Faber","Rating: -*"]})"
      "\n"
      R"({"title":"Harbor Hall Open","rating":"DUD","lines":[]})"
      "\n"
      R"({"title":"Harbor Hall Open","rating":"**","lines":["3 falls","Rating: **","Rating: *"]})"
      "\n"
      R"({"title":"Harbor Hall Open","rating":"*","lines":["3 falls","Rating: **","Rating: *"]})"
      "\n"
      R"({"card":2,"title":"Harbor Hall Open","rating":"*","lines":["x"]})"
      "\n\n"
      R"({"title":"A card","lines":["as it stands","1","y","Rating: *"]})"
      "\r\n"
      R"({"title":"A card","rating":" 1/4","lines":["y"]})");
  // Comparing with an empty list, rather than counting, prints the unexpected problems when this
  // fails.
  EXPECT_EQ(Problems(outcome), std::vector<std::string>{});
  EXPECT_EQ(outcome.cards, 4);
  EXPECT_EQ(Read("cards/card.inf"), "4\r\n");
  EXPECT_EQ(Read("cards/card.ovv"), "Harbor Hall Open\r\nHarbor Hall Open\r\nA card\r\nA card\r\n");
  // The number that opens each card counts the lines that follow: 4 + 3 + 3 + 4 = 14 for the
  // first. The entry with no lines still gets one empty line, counted as 1. The "3 falls" block
  // counts 2 because its first rating line is among the counted lines and only the last one closes
  // it. "Rating:  1/4" has two blanks, the second belonging to the rating.
  EXPECT_EQ(
      Read("cards/cardra.001"),
      "14\r\n"
      "2\r\nAldo Vance vs. Pim Kestrel\r\nTitle match, went the distance\r\nRating: *** 1/2\r\n"
      "1\r\nRosa Brink vs. Teo Faber\r\nRating: -*\r\n"
      "1\r\n\r\nRating: DUD\r\n"
      "2\r\n3 falls\r\nRating: **\r\nRating: *\r\n"
      "3\r\n1\r\nx\r\nRating: *\r\n"
      "4\r\nas it stands\r\n1\r\ny\r\nRating: *\r\n"
      "3\r\n1\r\ny\r\nRating:  1/4\r\n");
  EXPECT_TRUE(CheckCollection(Path("cards")).problems.empty());
}

// Every refusal: its place and message, and nothing written, the good lines neither.
TEST_F(CollectionImportTest, RefusesWhatWouldNotReadBackAndWritesNothing) {
  const std::string good = R"({"title":"Good","lines":["fine"]})";
  // One character more than the 32767 a line keeps.
  const std::string long_line(32768, 'x');
  std::string huge_card = R"({"title":"Huge","lines":[)";
  // The lines are empty, so their text weighs nothing: 16 MiB over 300000 lines is about 56 bytes
  // each, and it is the number of lines that takes the card over the limit.
  for (int k = 0; k < 300000; ++k) huge_card += k == 0 ? R"("")" : R"(,"")";
  huge_card += "]}";
  // Columns count from 1. A bad character is reported where it stands, a bad rating at its opening
  // quote. For the long line the text starts at column 24, so its 32768th character, the first too
  // many, is at 24 + 32767 = 32791.
  const struct {
    const char* name;
    std::string input;  // after a good line
    std::string problem;
  } cases[] = {
      {"not JSON", "{title}", "2:2: error: not JSON: ..."},
      {"not a shape", R"({"title":"x"})", "2:1: error: neither a card nor an entry: ..."},
      {"a character code page 437 lacks", R"({"title":"Kestrel’s","lines":[]})",
       "2:18: error: the title holds '’' (U+2019), which code page 437 lacks; write ' instead"},
      {"the glyph of CR", R"({"title":"x","lines":["a♪b"]})",
       "2:25: error: line 1 holds '♪' (U+266A), which is code page 437's CR: the line would end "
       "there"},
      {"the glyph of LF", R"({"title":"◙","lines":[]})",
       "2:11: error: the title holds '◙' (U+25D9), which is code page 437's LF, which card files "
       "keep for line ends"},
      {"the glyph of Ctrl-Z", R"({"title":"x","rating":"*","lines":["a → b"]})",
       "2:39: error: line 1 holds '→' (U+2192), which is code page 437's Ctrl-Z: the file would "
       "end there"},
      {"a line longer than the reader keeps", R"({"title":"x","lines":[")" + long_line + R"("]})",
       "2:32791: error: line 1 is 32768 characters long, more than the 32767 a card file's line "
       "keeps"},
      {"a rating not in its written form", R"({"title":"x","rating":"**1/2","lines":["a"]})",
       "2:23: error: the rating '**1/2' is not in its written form: it counts as 2.5 stars, "
       "written '** 1/2'"},
      {"a second rating in an entry", R"({"title":"x","rating":"*","lines":["a","Rating: **"]})",
       "2:40: error: line 2 begins with \"Rating: \": it would be read as a second rating of the "
       "block"},
      {"a card too large to read", huge_card,
       "2:1: error: card 2 would take more than 16 MiB of memory to read: the reader would stop "
       "with Out of memory"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Import does not ask to replace here, so each case starts without the folder.
    std::filesystem::remove_all(Path("cards"));
    const ImportOutcome outcome = Import(good + "\n" + test.input + "\n" + good + "\n");
    const std::vector<std::string> problems = Problems(outcome);
    ASSERT_EQ(problems.size(), 1u);
    // A trailing "..." means that only the start is compared; the three dots are cut off first.
    if (test.problem.ends_with("...")) {
      EXPECT_TRUE(problems[0].starts_with(test.problem.substr(0, test.problem.size() - 3)))
          << problems[0];
    } else {
      EXPECT_EQ(problems[0], test.problem);
    }
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.cards, 0);
    EXPECT_FALSE(Exists("cards"));
    // Import leaves its input file in the test's folder, so there is an entry to look at.
    EXPECT_EQ(std::filesystem::directory_iterator(directory_)->path().filename(), "input.jsonl");
  }
}

TEST_F(CollectionImportTest, StopsAfterFiftyErrors) {
  std::string input;
  for (int k = 0; k < 80; ++k) input += "nonsense\n";
  const ImportOutcome outcome = Import(input);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.errors, 50);
  EXPECT_EQ(outcome.problems.back().line, 50);
  EXPECT_FALSE(Exists("cards"));
}

// A card's lines are written as they stand, with a warning of what --check will find in
// them, and so is text that --check will take for UTF-8.
TEST_F(CollectionImportTest, WarnsOfWhatCheckWillFindInACardsOwnLines) {
  const ImportOutcome outcome = Import(
      R"({"title":"3 matches tonight ═╗","lines":["3 matches tonight","1","a","Rating: *","2","b","Rating: **1/2"]})"
      "\n");
  EXPECT_EQ(Problems(outcome),
            (std::vector<std::string>{
                "1:29: warning: the title would look like UTF-8 to --check: '═╗' is written as "
                "the bytes CD BB, which spell 'ͻ' in UTF-8",
                "1:91: warning: line 7: rating line outside every block: never listed (card 1); "
                "the block before it, opened by line 1 ('3 matches tonight'), ends on line 5"}));
  EXPECT_EQ(outcome.errors, 0);
  EXPECT_EQ(outcome.cards, 1);
  EXPECT_EQ(Read("cards/cardra.001"),
            "7\r\n3 matches tonight\r\n1\r\na\r\nRating: *\r\n2\r\nb\r\nRating: **1/2\r\n");
}

// Over a folder that holds a collection, the new one replaces it; an import that is
// refused leaves it as it was.
TEST_F(CollectionImportTest, ReplacesACollectionOnlyWhenEveryLineIsGood) {
  std::filesystem::create_directory(Path("cards"));
  WriteFile("cards/card.inf", "2\r\n");
  WriteFile("cards/card.ovv", "A\r\nB\r\n");
  WriteFile("cards/cardra.001", "0\r\n0\r\n");
  // The new collection has a single card and no cardra.002, so this file shows whether old files
  // are cleared away.
  WriteFile("cards/cardra.002", "0\r\n");
  // The first line alone would be a good import; the second must keep it from touching the old
  // files, even with replace set.
  Import(R"({"title":"New","lines":[]})"
         "\n"
         "oops\n",
         true);
  EXPECT_EQ(Read("cards/card.ovv"), "A\r\nB\r\n");
  EXPECT_TRUE(Exists("cards/cardra.002"));
  const ImportOutcome outcome = Import(R"({"title":"New","lines":[]})"
                                       "\n",
                                       true);
  EXPECT_EQ(outcome.cards, 1);
  EXPECT_EQ(Read("cards/card.inf"), "1\r\n");
  EXPECT_EQ(Read("cards/card.ovv"), "New\r\n");
  EXPECT_FALSE(Exists("cards/cardra.002"));
}

}  // namespace
