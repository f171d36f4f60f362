// The results screen and the paged listing in a real terminal: a small collection
// written to a temporary directory, searched with the dialog's initial criteria (Equal
// to "DUD"), and read back page by page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

using Rows = std::vector<std::string>;

struct Card {
  std::string title;
  Rows lines;
};

// card.inf, card.ovv and cardra.001 for up to thirty cards, lines ending in CR LF.
std::vector<FileBytes> CollectionFiles(const std::vector<Card>& cards) {
  std::string titles;
  std::string text;
  for (const auto& card : cards) {
    titles += card.title + "\r\n";
    text += std::to_string(card.lines.size()) + "\r\n";
    for (const auto& line : card.lines) text += line + "\r\n";
  }
  return {{"card.inf", std::to_string(cards.size()) + "\r\n"},
          {"card.ovv", titles},
          {"cardra.001", text}};
}

class ReportEndToEndTest : public EndToEndTest {
 protected:
  // Starts the program on the collection and accepts the dialog's initial criteria,
  // Equal to "DUD", with "o"; returns once the results screen stands.
  void StartSearch(const std::vector<Card>& cards) {
    StartInFolder(CollectionFiles(cards));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
    ASSERT_TRUE(WaitForRowText(program_, 1, kCaption)) << ScreenDump(program_);
  }

  // Rows 3 to 23, blanks at the end cut off.
  Rows ListingRows() const {
    Rows rows;
    for (int row = 3; row <= 23; ++row) {
      std::string text = ScreenRowText(program_, row);
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    return rows;
  }

  // Waits until rows 3 to 23 show the listed lines followed by blank rows and row 24 the
  // status line, and checks the header and the title bar around them.
  void ExpectPage(Rows listed, const std::string& status) {
    listed.resize(21);
    WaitUntil(program_, [&] { return ListingRows() == listed && StatusRow() == status; });
    EXPECT_EQ(ListingRows(), listed) << ScreenDump(program_);
    EXPECT_EQ(StatusRow(), status);
    EXPECT_EQ(ScreenColourRuns(program_, 24), "1-80: 15/4");
    EXPECT_EQ(ScreenRowText(program_, 1).substr(0, kCaption.size()), kCaption);
    std::string rule;
    for (int column = 0; column < 80; ++column) rule += "─";
    EXPECT_EQ(ScreenRowText(program_, 2), rule);
    EXPECT_EQ(ScreenColourRuns(program_, 2), "1-80: 3/1");
    EXPECT_EQ(ScreenRowText(program_, 25),
              std::string(33, ' ') + "Starsift v1.0" + std::string(34, ' '));
    EXPECT_EQ(ScreenColourRuns(program_, 25), "1-80: 15/4");
  }

  // A row, blanks at the end cut off.
  std::string TrimmedRowText(int row) const {
    std::string text = ScreenRowText(program_, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // The status line on row 24.
  std::string StatusRow() const { return TrimmedRowText(24); }

  // The colours of the text on a row ("3/1" for cyan on blue).
  std::string RowColours(int row) const {
    const std::string text = ScreenRowText(program_, row);
    const auto length = static_cast<int>(text.find_last_not_of(' ') + 1);
    const std::string runs = ScreenColourRuns(program_, row, 1, length);
    return runs.substr(runs.find(": ") + 2);
  }

  static constexpr std::string_view kCaption = "Matches in circuit with a rating of DUD";
};

const std::string kFirstPageBreak = "More · Space next · End last · / find · Esc end";
const std::string kPageBreak = "More · Space next · PgUp Home back · End last · / find · Esc end";
const std::string kFinalWait = "End of the listing · PgUp Home back · / find · any other key ends";

TEST_F(ReportEndToEndTest, ListsMatchingEntriesPageByPage) {
  Rows long_body;
  for (int k = 1; k <= 19; ++k) long_body.push_back("Line " + std::to_string(k));
  long_body.push_back("Rating: DUD");
  Rows long_block = {"19"};
  long_block.insert(long_block.end(), long_body.begin(), long_body.end());
  StartSearch({
      {"Card one",
       {"2", "Ann vs Bo", "Round 1", "Rating: DUD", "1", "Cy vs Di", "Rating: **", "3", "Ed vs Flo",
        "", "Rating: DUD", "Notes", "Between the blocks"}},
      {"Card two",
       {"5", "Gus vs Hal", "Round 2", "Decided late", "Rating: DUD", "Rematch set", "Page two"}},
      {"Card three", {"1", "Rating: DUD", "Rating: DUD"}},
      {"Card four", long_block},
  });
  if (HasFatalFailure()) return;

  const Rows card_three_entry = {"", "Card three", "----------", "Rating: DUD", "Rating: DUD"};
  Rows page1 = {"",
                "Card one",
                "--------",
                "Ann vs Bo",
                "Round 1",
                "Rating: DUD",
                "",
                "Card one",
                "--------",
                "Ed vs Flo",
                "Rating: DUD",
                "Notes",
                "",
                "Card two",
                "--------",
                "Gus vs Hal",
                "Round 2",
                "Decided late",
                "Rating: DUD",
                "Rematch set"};
  ExpectPage(page1, kFirstPageBreak);
  EXPECT_EQ(RowColours(4), "3/1");
  EXPECT_EQ(RowColours(5), "3/1");
  EXPECT_EQ(RowColours(6), "14/1");
  EXPECT_EQ(RowColours(22), "14/1");
  // The page waits for a key.
  PumpFor(program_, 200);
  EXPECT_FALSE(program_.exited);

  SendText(program_, " ");
  Rows page2 = {"Page two"};
  page2.insert(page2.end(), card_three_entry.begin(), card_three_entry.end());
  page2.insert(page2.end(), card_three_entry.begin(), card_three_entry.end());
  page2.insert(page2.end(), {"", "Card four", "---------"});
  page2.insert(page2.end(), long_body.begin(), long_body.begin() + 6);
  ExpectPage(page2, kPageBreak);
  EXPECT_EQ(RowColours(3), "14/1");
  EXPECT_EQ(RowColours(5), "3/1");

  // An arrow key ends the wait as well.
  SendKey(program_, VTERM_KEY_DOWN);
  ExpectPage(Rows(long_body.begin() + 6, long_body.end()), kFinalWait);

  // The last page stays until the final key.
  PumpFor(program_, 200);
  EXPECT_FALSE(program_.exited);
  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(ReportEndToEndTest, SearchThatMatchesNothingSaysSoOnTheBareHeader) {
  StartSearch({
      {"Card one", {"2", "Ann vs Bo", "Round 1", "Rating: ***", "Rating: DUD"}},
      {"Card two", {"1", "Rating: -*", "Rating: dud "}},
  });
  if (HasFatalFailure()) return;
  ExpectPage({}, "No entries match · / find · any other key ends");
  PumpFor(program_, 200);
  EXPECT_FALSE(program_.exited);
  SendText(program_, "q");
  EXPECT_EQ(WaitForExit(program_), 0);
}

// On a terminal of 24 rows the status line is its last row; the title bar is left out.
TEST_F(ReportEndToEndTest, On24RowsTheStatusLineIsTheLastRow) {
  Rows body;
  for (int k = 1; k <= 20; ++k) body.push_back("Line " + std::to_string(k));
  Rows card = {"20"};
  card.insert(card.end(), body.begin(), body.end());
  card.push_back("Rating: DUD");
  PtyOptions options;
  options.rows = 24;
  StartInFolder(CollectionFiles({{"Card one", card}}), options);
  ASSERT_FALSE(HasFatalFailure());
  // No title bar to wait for: the dialog stands once its frame has.
  ASSERT_TRUE(WaitForText(program_, "Range:")) << ScreenDump(program_);
  ASSERT_TRUE(WaitForText(program_, "╚")) << ScreenDump(program_);
  SendText(program_, "o");
  ASSERT_TRUE(WaitForRowText(program_, 1, kCaption)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 24, kFirstPageBreak)) << ScreenDump(program_);
  EXPECT_EQ(ScreenColourRuns(program_, 24), "1-80: 15/4");
  EXPECT_EQ(TrimmedRowText(22), "Line 17");
  SendText(program_, " ");
  ASSERT_TRUE(WaitForRowText(program_, 24, "End of the listing · PgUp Home back"))
      << ScreenDump(program_);
  EXPECT_EQ(TrimmedRowText(6), "Rating: DUD");
  EXPECT_FALSE(ScreenHasText(program_, "Starsift v1.0"));
  SendText(program_, " ");
  EXPECT_EQ(WaitForExit(program_), 0);
}

// The monochrome scheme shows the status line in reverse video, as the title bar, and a
// text found in reverse video too.
TEST_F(ReportEndToEndTest, WithoutColourTheStatusLineAndTheTextFoundAreInReverseVideo) {
  PtyOptions options;
  options.extra_environment = {"NO_COLOR=1"};
  Rows card = {"30"};
  for (int k = 1; k <= 30; ++k) card.push_back("Line " + std::to_string(k));
  card.push_back("Rating: DUD");
  StartInFolder(CollectionFiles({{"Card one", card}}), options);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_);
  ASSERT_TRUE(WaitForRowText(program_, 24, kFirstPageBreak)) << ScreenDump(program_);
  for (const int column : {1, 40, 80}) EXPECT_TRUE(ScreenCellLook(program_, 24, column).reverse);
  EXPECT_FALSE(ScreenCellLook(program_, 22, 1).reverse);
  SendText(program_, "/line 25\r");
  ASSERT_TRUE(WaitForRowText(program_, 10, "Line 25")) << ScreenDump(program_);
  PumpFor(program_, 50);
  for (int column = 1; column <= 7; ++column) {
    EXPECT_TRUE(ScreenCellLook(program_, 10, column).reverse) << column;
  }
  EXPECT_FALSE(ScreenCellLook(program_, 10, 8).reverse);
  EXPECT_FALSE(ScreenCellLook(program_, 9, 1).reverse);
  SendText(program_, " ");
  EXPECT_EQ(WaitForExit(program_), 0);
}

}  // namespace
