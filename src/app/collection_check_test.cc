/*
 * Runs the collection check over real files and compares its output, word for word, with what is
 * expected. The main test rebuilds one folder for each case in a table, writes the case's files
 * into it, calls CheckCollection, turns the problems into lines with ProblemLine and compares
 * these and the CheckSummary text. A second test calls CheckCardBlocks directly on cards in
 * memory, taken from the cases of the block walker. The last one checks the sample collection
 * where it lies and writes nothing. Since whole messages are compared, a change to their wording,
 * order, line or column has to be made here too.
 */
#include "app/collection_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/card_test_support.h"
#include "report/card_block_cases_test_support.h"

namespace {

using CollectionCheckTest = CardDirectoryTest;

// Joins `times` copies of `text`, and gives an empty string for a count of zero or less. It builds
// files long enough to reach the limit between card files: Repeated("0\r\n", 30) is 30 cards
// without lines, which fills cardra.001, so that card 31 has to come from cardra.002.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Small collections, each broken in one way, and every line the check reports for them
// (paths shown without the test's folder), then its summary.
TEST_F(CollectionCheckTest, ReportsWhatWouldStopASearchOrLoseAnEntry) {
  // A file to be made for a case. The bytes are given with their line ends spelled out, because CR
  // LF against LF is one of the things under test.
  struct File {
    // The bytes come from string literals, so a NUL written in one would end the text there. A hex
    // escape takes in every hex digit after it, so text that goes on with a digit or a letter from
    // a to f needs the literal split at that point.
    std::string name, bytes;
  };
  // The cases below are filled in by position, so the order of these members has to match the
  // order of the values in the table.
  struct Case {
    // Shown when the case fails, and for one case also compared in the loop below: renaming
    // "card.inf a folder" in the table alone would leave card.inf absent, and the check would
    // report "File not found" instead of the access error.
    const char* name;
    // A file not listed here does not exist for the case, which is how the missing files are
    // tested.
    std::vector<File> files;
    // In the order the check gives them: card.inf, card.ovv, then the card files by number, and by
    // line within a file. Empty when nothing is wrong.
    std::vector<std::string> report;
    // The cards counted are those whose lines were read, not the number card.inf gives. With 32
    // announced, cardra.001 stopping inside card 2 leaves card 1, and cardra.002 still gives 31
    // and 32: 3 cards. A missing title takes no card away. A missing file is left out of the files
    // counted, yet counts as one that could not be read through.
    std::string summary;
  };
  // A card count and its one title that agree with each other, for cases whose fault lies in
  // another file.
  const std::string good_inf = "1\r\n";
  const std::string good_ovv = "Harbor Hall\r\n";
  const std::vector<Case> cases = {
      {"sound",
       {{"card.inf", "2\r\n"},
        {"card.ovv", "A\r\nB\r\n"},
        {"cardra.001", "3\r\n1\r\nx\r\nRating: ** 1/2\r\n4\r\nz\r\n1\r\ny\r\nRating: DUD\r\n"}},
       {},
       "2 cards in 3 files: no problems"},
      {"LF line ends in the titles",
       {{"card.inf", "2\r\n"}, {"card.ovv", "A\nB\n"}, {"cardra.001", "0\r\n0\r\n"}},
       {"card.ovv:1:1: warning: the file has LF line ends; card files need CR LF, e.g. unix2dos "
        "card.ovv",
        "card.ovv:3:1: error: Input past end of file (the file has LF line ends; card files need "
        "CR LF, "
        "e.g. unix2dos card.ovv)"},
       "2 cards in 3 files: 2 problems (1 file could not be read through)"},
      {"mixed line ends",
       {{"card.inf", good_inf}, {"card.ovv", good_ovv}, {"cardra.001", "1\r\nx\ny\r\n"}},
       {"cardra.001:2:1: warning: 1 of the file's 3 line ends are LF only, the first on line 2; "
        "card files "
        "need CR LF, e.g. unix2dos cardra.001"},
       "1 card in 3 files: 1 problem"},
      {"no card.inf",
       {{"card.ovv", good_ovv}, {"cardra.001", "0\r\n"}},
       {"card.inf:1:1: error: File not found (no file of that name, in any letter case)"},
       "0 cards in 2 files: 1 problem (1 file could not be read through)"},
      {"card.inf a folder",
       {{"card.ovv", good_ovv}, {"cardra.001", "0\r\n"}},
       {"card.inf:1:1: error: Path/File access error (not a regular file)"},
       "0 cards in 2 files: 1 problem (1 file could not be read through)"},
      {"no cardra.002 for card 31",
       {{"card.inf", "31\r\n"},
        {"card.ovv", Repeated("T\r\n", 31)},
        {"cardra.001", Repeated("0\r\n", 30)}},
       {"cardra.002:1:1: error: File not found (no file of that name, in any letter case)"},
       "30 cards in 3 files: 1 problem (1 file could not be read through)"},
      {"a count below zero",
       {{"card.inf", "-1\r\n"}, {"card.ovv", ""}, {"cardra.001", ""}},
       {"card.inf:1:1: error: Subscript out of range (expected a number of cards of 0 or more)"},
       "0 cards in 3 files: 1 problem (1 file could not be read through)"},
      {"a line count below zero",
       {{"card.inf", good_inf}, {"card.ovv", good_ovv}, {"cardra.001", "-2\r\n"}},
       {"cardra.001:1:1: error: Subscript out of range (expected a line count of 0 or more for "
        "card 1)"},
       "0 cards in 3 files: 1 problem (1 file could not be read through)"},
      {"fewer titles than cards",
       {{"card.inf", "2\r\n"}, {"card.ovv", good_ovv}, {"cardra.001", "0\r\n0\r\n"}},
       {"card.ovv:2:1: error: Input past end of file (the file ends where the title of card 2 "
        "should "
        "be)"},
       "2 cards in 3 files: 1 problem (1 file could not be read through)"},
      {"a card cut short",
       {{"card.inf", good_inf}, {"card.ovv", good_ovv}, {"cardra.001", "3\r\nA\r\n"}},
       {"cardra.001:3:1: error: Input past end of file (the file ends where line 2 of card 1 "
        "should be)"},
       "0 cards in 3 files: 1 problem (1 file could not be read through)"},
      {"a block running past its card",
       {{"card.inf", "2\r\n"},
        {"card.ovv", "A\r\nB\r\n"},
        {"cardra.001", "2\r\n3\r\nRating: *\r\n0\r\n"}},
       {"cardra.001:2:1: warning: the block opened here has 4 body lines but card 1 ends after 1 "
        "of them"},
       "2 cards in 3 files: 1 problem"},
      {"a problem in card 30, the last of cardra.001",
       {{"card.inf", "31\r\n"},
        {"card.ovv", Repeated("T\r\n", 31)},
        {"cardra.001", Repeated("1\r\nx\r\n", 28) + "3\r\n1\r\ny\r\nRating: **\r\n" +
                           "3\r\nRating: *\r\n1\r\nz\r\n"},
        {"cardra.002", "2\r\n0\r\nx\r\n"}},
       {"cardra.001:62:1: warning: rating line outside every block: never listed (card 30); no "
        "line of the card before it opens a block (the card's count line is line 61)",
        "cardra.001:63:1: warning: the block opened here has 2 body lines but card 30 ends after 1 "
        "of them"},
       "31 cards in 4 files: 2 problems"},
      {"a problem in card 31, the first of cardra.002",
       {{"card.inf", "31\r\n"},
        {"card.ovv", Repeated("T\r\n", 31)},
        {"cardra.001", Repeated("3\r\n1\r\nx\r\nRating: *\r\n", 30)},
        {"cardra.002", "4\r\nRating: ***\r\n1\r\nRating: **1/3\r\nx\r\n"}},
       {"cardra.002:2:1: warning: rating line outside every block: never listed (card 31); no "
        "line of the card before it opens a block (the card's count line is line 1)",
        "cardra.002:4:9: warning: rating '**1/3' is not written as a rating is: it counts as 5 "
        "stars, "
        "written '*****'"},
       "31 cards in 4 files: 2 problems"},
      {"a rating outside every block",
       {{"card.inf", good_inf},
        {"card.ovv", good_ovv},
        {"cardra.001", "4\r\nRating: *\r\n1\r\nx\r\nRating: **\r\n"}},
       {"cardra.001:2:1: warning: rating line outside every block: never listed (card 1); no line "
        "of the card before it opens a block (the card's count line is line 1)"},
       "1 card in 3 files: 1 problem"},
      {"ratings that do not read back",
       {{"card.inf", good_inf},
        {"card.ovv", good_ovv},
        {"cardra.001",
         "6\r\n4\r\nRating: **1/3\r\nRating: **1/2\r\nRating: \r\nRating: *\r\n"
         "x\r\n"}},
       {"cardra.001:3:9: warning: rating '**1/3' is not written as a rating is: it counts as 5 "
        "stars, "
        "written '*****'",
        "cardra.001:4:9: warning: rating '**1/2' is not written as a rating is: it counts as 2.5 "
        "stars, "
        "written '** 1/2'",
        "cardra.001:5:9: warning: rating '' is not written as a rating is: it counts as 0 stars, "
        "written "
        "'DUD'"},
       "1 card in 3 files: 3 problems"},
      {"a cut line",
       {{"card.inf", good_inf},
        {"card.ovv", std::string(40000, 'T') + "\r\n"},
        {"cardra.001", "0\r\n"}},
       {"card.ovv:1:1: warning: line longer than 32767 bytes: the rest of it is dropped (1 such "
        "line in the "
        "file)"},
       "1 card in 3 files: 1 problem"},
      {"UTF-8 text",
       {{"card.inf", good_inf},
        {"card.ovv", "Caf\xc3\xa9 \xe2\x94\x80\r\n"},
        {"cardra.001", "0\r\n"}},
       {"card.ovv:1:1: warning: text looks like UTF-8, not code page 437 (2 UTF-8 sequences); e.g. "
        "iconv -f "
        "UTF-8 -t CP437//TRANSLIT card.ovv"},
       "1 card in 3 files: 1 problem"},
      // The file's own problems are found when it is opened, its cards' as they are read:
      // all are listed by line.
      {"problems in line order",
       {{"card.inf", "2\r\n"},
        {"card.ovv", "A\r\nB\r\n"},
        {"cardra.001",
         "3\r\n1\r\nx\r\nRating: **1/3\r\n4\r\n1\r\n\xc3\xa9\r\nRating: *\r\n"
         "Rating: **\r\n"}},
       {"cardra.001:4:9: warning: rating '**1/3' is not written as a rating is: it counts as 5 "
        "stars, written '*****'",
        "cardra.001:7:1: warning: text looks like UTF-8, not code page 437 (1 UTF-8 sequence); "
        "e.g. iconv -f UTF-8 -t CP437//TRANSLIT cardra.001",
        "cardra.001:9:1: warning: rating line outside every block: never listed (card 2); the "
        "block before it, opened by line 6 ('1'), ends on line 8"},
       "2 cards in 3 files: 3 problems"},
      // After a file that stops the reading, the check goes on with the next file at its
      // first card, and with the titles at that card's; without titles once they stop.
      {"LF line ends in every file",
       {{"card.inf", "31\n"},
        {"card.ovv", Repeated("T\n", 31)},
        {"cardra.001", Repeated("1\nx\n", 30)},
        {"cardra.002", "2\n1\nRating: *\n"}},
       {"card.inf:1:1: warning: the file has LF line ends; card files need CR LF, e.g. unix2dos "
        "card.inf",
        "card.ovv:1:1: warning: the file has LF line ends; card files need CR LF, e.g. unix2dos "
        "card.ovv",
        "card.ovv:32:1: error: Input past end of file (the file has LF line ends; card files need "
        "CR LF, e.g. unix2dos card.ovv)",
        "cardra.001:1:1: warning: the file has LF line ends; card files need CR LF, e.g. "
        "unix2dos cardra.001",
        "cardra.001:61:1: error: Input past end of file (the file has LF line ends; card files "
        "need CR LF, e.g. unix2dos cardra.001)",
        "cardra.002:1:1: warning: the file has LF line ends; card files need CR LF, e.g. "
        "unix2dos cardra.002",
        "cardra.002:4:1: error: Input past end of file (the file has LF line ends; card files "
        "need CR LF, e.g. unix2dos cardra.002)"},
       "0 cards in 4 files: 7 problems (3 files could not be read through)"},
      {"a file cut short, and the next one read from its first card",
       {{"card.inf", "32\r\n"},
        {"card.ovv", Repeated("T\r\n", 32)},
        {"cardra.001", "0\r\n9\r\nx\r\n"},
        {"cardra.002", "2\r\nRating: *\r\n1\r\n0\r\n"}},
       {"cardra.001:4:1: error: Input past end of file (the file ends where line 2 of card 2 "
        "should be)",
        "cardra.002:2:1: warning: rating line outside every block: never listed (card 31); no "
        "line of the card before it opens a block (the card's count line is line 1)",
        "cardra.002:3:1: warning: the block opened here has 2 body lines but card 31 ends after 0 "
        "of them"},
       "3 cards in 4 files: 3 problems (1 file could not be read through)"},
      {"a missing file between two",
       {{"card.inf", "61\r\n"},
        {"card.ovv", Repeated("T\r\n", 61)},
        {"cardra.001", Repeated("0\r\n", 30)},
        {"cardra.003", "1\r\nRating: *\r\n"}},
       {"cardra.002:1:1: error: File not found (no file of that name, in any letter case)",
        "cardra.003:2:1: warning: rating line outside every block: never listed (card 61); no "
        "line of the card before it opens a block (the card's count line is line 1)"},
       "31 cards in 4 files: 2 problems (1 file could not be read through)"},
      {"a count far beyond the files there are",
       {{"card.inf", "1E30\r\n"}, {"card.ovv", "T\r\n"}, {"cardra.001", Repeated("0\r\n", 30)}},
       {"card.ovv:2:1: error: Input past end of file (the file ends where the title of card 2 "
        "should be)",
        "cardra.002:1:1: error: File not found (no file of that name, in any letter case)"},
       "30 cards in 3 files: 2 problems (2 files could not be read through)"},
      {"a control sequence in a rating is shown as glyphs",
       {{"card.inf", good_inf},
        {"card.ovv", good_ovv},
        {"cardra.001", "3\r\n1\r\nRating: \x1b[2J\r\nx\r\n"}},
       {"cardra.001:3:9: warning: rating '\xe2\x86\x90[2J' is not written as a rating is: it "
        "counts as 4 "
        "stars, written '****'"},
       "1 card in 3 files: 1 problem"},
  };
  // The expectations below do not end the test when they fail, so one run shows every case that
  // differs.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Files left from the case before would spoil this one: an old cardra.002 would hide the "File
    // not found" that a later case expects, and change the count of files.
    std::filesystem::remove_all(directory_);
    // Needed because remove_all deletes the folder itself along with what is in it.
    std::filesystem::create_directory(directory_);
    for (const File& file : test.files) WriteFile(file.name, file.bytes);
    // A File can only describe a regular file, so the folder in place of card.inf is made here.
    // The name is a char pointer: without the std::string the comparison would be of addresses,
    // not of text.
    if (std::string(test.name) == "card.inf a folder") {
      std::filesystem::create_directory(Path("card.inf"));
    }
    const CheckReport report = CheckCollection(Directory());
    std::vector<std::string> lines;
    // The slash belongs to the prefix, so that a line begins with "card.ovv:1:1" and not with
    // "/card.ovv:1:1".
    const std::string prefix = Directory() + "/";
    for (const CheckProblem& problem : report.problems) {
      std::string line = ProblemLine(problem, Directory());
      // A line can hold the path more than once, at its start and again in a suggested command
      // such as "unix2dos card.ovv", so every occurrence is cut out. The search starts over after
      // each cut and comes to an end because the prefix is never empty and each cut shortens the
      // line.
      for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) {
        line.erase(at, prefix.size());
      }
      lines.push_back(line);
    }
    // Compares number, order and text of the lines together, so a problem too many fails as well
    // as one missing.
    EXPECT_EQ(lines, test.report);
    EXPECT_EQ(CheckSummary(report), test.summary);
  }
}

// The problems of each card of the block walker's cases, as card 1.
TEST(CollectionCheckCardTest, ReportsWhatTheBlocksOfACardWouldLose) {
  // The cases are shared with the tests of the block walker, so a case added there needs its
  // expected problems in `check` too.
  for (const CardBlockCase& test : CardBlockCases()) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> check;
    // No files are involved: the card is made in memory, which leaves out file names and the
    // reading of counts.
    for (const CardLineProblem& problem : CheckCardBlocks(CaseCard(test))) {
      // The line is counted from 1 within the card's own lines, its count line left out, unlike
      // the file lines in the test above. The column is not compared.
      check.push_back(std::to_string(problem.line) + ": " + problem.message);
    }
    EXPECT_EQ(check, test.check);
  }
}

// Guards against false alarms on a full collection. Its 42 cards are more than the 30 that
// cardra.001 holds, so the check also passes from one card file to the next: with card.inf and
// card.ovv that makes the 4 files of the summary.
TEST(CollectionCheckSampleTest, FindsNothingWrongWithTheSample) {
  // A macro that the build has to define as the path of the sample folder; without it this file
  // does not compile.
  const std::string sample = STARSIFT_SAMPLE_DIR;
  const CheckReport report = CheckCollection(sample);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(CheckSummary(report), "42 cards in 4 files: no problems");
}

}  // namespace
