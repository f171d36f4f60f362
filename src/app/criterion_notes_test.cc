/*
 * Checks the notes given about command-line criteria, word for word. Each table row is an argument
 * as typed and the notes it must bring; NotesOf parses the argument first and hands both the text
 * and the parsed criteria to CriterionNotes, as the notes compare the two. One test covers ratings
 * read otherwise than written, the other bounds with no rating between them.
 */
#include "app/criterion_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/criterion_argument.h"

namespace {

// An argument that does not parse is recorded as a failure naming it and yields no notes, because
// std::get on the other alternative would throw and cut the rest of the table short.
std::vector<std::string> NotesOf(const std::string& argument) {
  const auto criteria = ParseCriterionArgument(argument);
  EXPECT_TRUE(std::holds_alternative<SearchCriteria>(criteria)) << argument;
  if (!std::holds_alternative<SearchCriteria>(criteria)) return {};
  return CriterionNotes(argument, std::get<SearchCriteria>(criteria));
}

// The expected readings show blanks passed over and the number ending at the slash: "2 1/2" gives
// 2, then 1, so 21. Fractions in quarters get the decimal to write, while "1/3" and "1 2" get the
// general rule. Where a rating and the bounds both call for a note, the rating's comes first.
TEST(CriterionNotesTest, TellsARatingReadOtherwiseThanWritten) {
  const struct {
    const char* argument;
    std::vector<std::string> notes;
  } cases[] = {
      {"= 1/2", {"'= 1/2' reads the rating ' 1/2' as the number 1 (*); for half a star write .5"}},
      {"<3/4",
       {"'<3/4' reads the rating '3/4' as the number 3 (***); for three quarters of a star "
        "write .75"}},
      {">=2 1/2",
       {"'>=2 1/2' reads the rating '2 1/2' as the number 21 (21 stars); for 2 1/2 stars write "
        "2.5"}},
      {"!=- 1/4",
       {"'!=- 1/4' reads the rating '- 1/4' as the number -1 (-*); for minus a quarter of a star "
        "write -.25"}},
      {"=-1 3/4",
       {"'=-1 3/4' reads the rating '-1 3/4' as the number -13 (-13 stars); for minus 1 3/4 "
        "stars write -1.75"}},
      {"=1/3",
       {"'=1/3' reads the rating '1/3' as the number 1 (*); a rating is written in stars (** "
        "1/2) or as a number of stars (2.5)"}},
      {"=1 2",
       {"'=1 2' reads the rating '1 2' as the number 12 (12 stars); a rating is written in "
        "stars (** 1/2) or as a number of stars (2.5)"}},
      {"=U",
       {"'=U' reads the rating 'U' as the number 0 (DUD); a rating is written in stars "
        "(** 1/2) or as a number of stars (2.5)"}},
      {"1/2..*",
       {"'1/2..*' reads the rating '1/2' as the number 1 (*); for half a star write .5",
        "'1/2..*' leaves no rating strictly between its bounds, which are equal"}},
      {"2 1/2..*",
       {"'2 1/2..*' reads the rating '2 1/2' as the number 21 (21 stars); for 2 1/2 stars "
        "write 2.5",
        "'2 1/2..*' leaves no rating strictly between its bounds: the low one comes first"}},
      // Read as written: star forms, DUD, numbers with at most a point.
      {"=** 1/2", {}},
      {"=**1/2", {}},
      {"=DUD", {}},
      {">=2.5", {}},
      {"<-.75", {}},
      {"=0", {}},
      {"all", {}},
  };
  // Whole lists are compared, so the order of notes counts, and an empty list demands silence.
  for (const auto& c : cases) EXPECT_EQ(NotesOf(c.argument), c.notes) << c.argument;
}

// Ratings go in quarters and the bounds themselves are left out: between 2 and 2.5 there is still
// 2.25, between 2 and 2.25 nothing.
TEST(CriterionNotesTest, TellsBoundsThatLeaveNothingBetweenThem) {
  const struct {
    const char* argument;
    std::vector<std::string> notes;
  } cases[] = {
      {"***..*",
       {"'***..*' leaves no rating strictly between its bounds: the low one comes first, as in "
        "'*..***'"}},
      {" 3 .. -1 ",
       {"' 3 .. -1 ' leaves no rating strictly between its bounds: the low one comes first, "
        "as in '-1..3'"}},
      {"*..*",
       {"'*..*' leaves no rating strictly between its bounds, which are equal; for that rating "
        "itself write '=*'"}},
      {"2..2.25",
       {"'2..2.25' leaves no rating strictly between its bounds, a quarter of a star apart: "
        "ratings go in quarters"}},
      {"2..2.5", {}},
      {"-*..*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NotesOf(c.argument), c.notes) << c.argument;
}

}  // namespace
