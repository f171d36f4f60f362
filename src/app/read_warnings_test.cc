#include "app/read_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/collection_check.h"
#include "app/print_command.h"
#include "data/card_test_support.h"
#include "rating/written_rating.h"

namespace {

class ReadWarningsTest : public CardDirectoryTest {
 protected:
  // The warnings of a listing by the criteria.
  std::vector<ReadWarning> WarningsOfAListing(const SearchCriteria& criteria) {
    ReadWarnings warnings;
    ListingSink sink;
    sink.output = ListingOutput::kCount;
    sink.warnings = &warnings;
    OutputStream stream;
    stream.descriptor = -1;
    PrintMatches(Directory(), criteria, sink, stream);
    return warnings.warnings;
  }

  // What --check warns of that a listing meets, the first line of each file: all but
  // text that looks like UTF-8 (the reader takes those bytes as any other), LF line ends in
  // card.inf (read apart, and closed, before the collection is), a rating that reads as
  // written with the blank of its fraction put in ("**1/2"), and what is in a file whose
  // read failed (its diagnosis tells of it).
  std::map<std::string, std::int64_t> FirstCheckWarnings() {
    std::map<std::string, std::int64_t> first;
    const CheckReport report = CheckCollection(Directory());
    for (const CheckProblem& problem : report.problems) {
      const bool failed = std::any_of(
          report.problems.begin(), report.problems.end(), [&](const CheckProblem& other) {
            return other.severity == Severity::kError && other.file == problem.file;
          });
      if (problem.severity != Severity::kWarning || failed || problem.file == "card.inf" ||
          problem.message.find("UTF-8") != std::string::npos) {
        continue;
      }
      const auto quote = problem.message.find("rating '");
      if (quote == 0) {
        const std::string rating = problem.message.substr(8, problem.message.find('\'', 8) - 8);
        if (ReadsAsWritten(rating)) continue;
      }
      if (!first.contains(problem.file)) first[problem.file] = problem.line;
    }
    return first;
  }
};

// Titles for `count` cards, the one of card `lf_at` (if any) ended by an LF alone.
std::string Titles(int count, int lf_at = 0) {
  std::string titles;
  for (int c = 1; c <= count; ++c)
    titles += "Card " + std::to_string(c) + (c == lf_at ? "\n" : "\r\n");
  return titles;
}

// Empty cards, to fill a card-text file up to its thirty.
std::string EmptyCards(int count) {
  std::string cards;
  for (int c = 0; c < count; ++c) cards += "0\r\n";
  return cards;
}

// A card with a block and its rating, and nothing to warn of.
const std::string kRatedCard = "3\r\n1\r\nA vs. B\r\nRating: *\r\n";

// Each file in which a listing meets what --check warns of gets one warning, at the
// first line --check names in it, whether the listing lists every entry or none (and
// passes over the cards without a problem in runs).
TEST_F(ReadWarningsTest, WarnsOfEachFileAtTheFirstProblemCheckReports) {
  const struct {
    const char* name;
    int cards;
    std::string titles;
    std::string first_file;
    std::string second_file = "";
  } cases[] = {
      {"none", 1, Titles(1), "3\r\n1\r\nA vs. B\r\nRating: *\r\n"},
      {"an LF line end", 1, Titles(1), "4\r\n2\r\nA vs. B\nRating: *\r\nx\r\ny\r\n"},
      {"a rating outside every block", 1, Titles(1), "3\r\n0\r\nx\r\nRating: **\r\n"},
      {"a block cut short", 1, Titles(1), "3\r\nx\r\n5\r\nRating: *\r\n"},
      {"a rating that reads otherwise", 1, Titles(1),
       "3\r\n2\r\nRating: ***1/2\r\nRating: **1/3\r\n"},
      {"the earliest of several in one card", 1, Titles(1),
       "5\r\n9\r\nRating: 2 stars\r\nx\nRating: *\r\ny\r\nz\r\n"},
      {"a title file, cards of a file and the next file", 31, Titles(31, 31),
       "3\r\n1\r\nA\r\nRating: **\r\n4\r\n1\r\nA\r\n\r\nRating: **\r\n" + EmptyCards(28),
       "3\r\n1\r\n" + std::string(40000, 'x') + "\r\nRating: *\r\n"},
      {"UTF-8 alone", 1, Titles(1), "3\r\n1\r\nA \xe2\x98\x85\r\nRating: *\r\n"},
      {"a rating outside every block after cards without one", 6, Titles(6),
       kRatedCard + kRatedCard + kRatedCard + "3\r\n0\r\nx\r\nRating: **\r\n" + kRatedCard +
           kRatedCard},
      {"a block cut short in a file's last card", 30, Titles(30),
       kRatedCard + EmptyCards(28) + "3\r\nx\r\n5\r\nRating: *\r\n"},
      {"a title with an LF line end after cards without one", 5, Titles(5, 5),
       kRatedCard + kRatedCard + kRatedCard + kRatedCard + kRatedCard},
      // A read failure tells of its file itself (with the LF line ends that caused it);
      // the files before it are warned of.
      {"a failure", 2, Titles(2, 2), "3\r\n1\r\nA\nRating: *\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("card.inf", std::to_string(c.cards) + "\r\n");
    WriteFile("card.ovv", c.titles);
    WriteFile("cardra.001", c.first_file);
    std::filesystem::remove(Path("cardra.002"));
    if (!c.second_file.empty()) WriteFile("cardra.002", c.second_file);
    SearchCriteria every;
    every.mode = SearchMode::AnyRating;
    SearchCriteria none;
    none.mode = SearchMode::EqualTo;
    none.rating = 9;
    for (const SearchCriteria& criteria : {every, none}) {
      SCOPED_TRACE(criteria.mode == SearchMode::AnyRating ? "every entry" : "none");
      std::map<std::string, std::int64_t> warned;
      for (const ReadWarning& warning : WarningsOfAListing(criteria)) {
        EXPECT_FALSE(warned.contains(warning.file)) << warning.file;
        warned[warning.file] = warning.line;
      }
      EXPECT_EQ(warned, FirstCheckWarnings());
      EXPECT_EQ(warned.empty(),
                c.name == std::string("none") || c.name == std::string("UTF-8 alone"));
    }
  }
}

TEST(ReadWarningTest, IsOneLineThatPointsToCheck) {
  const ReadWarning warning{"cardra.002", 7, "the block opened here runs past the end of card 31"};
  EXPECT_EQ(WarningLine(warning, "."),
            "warning: cardra.002:7: the block opened here runs past the end of card 31 "
            "(starsift --check lists every problem)");
  EXPECT_EQ(WarningLine(warning, "my cards"),
            "warning: my cards/cardra.002:7: the block opened here runs past the end of card 31 "
            "(starsift --check 'my cards' lists every problem)");
}

}  // namespace
