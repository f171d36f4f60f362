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

  // Rows 3 to 24, blanks at the end cut off.
  Rows ListingRows() const {
    Rows rows;
    for (int row = 3; row <= 24; ++row) {
      std::string text = ScreenRowText(program_, row);
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    return rows;
  }

  // Waits until rows 3 to 24 show the listed lines followed by blank rows, and checks the
  // header and the title bar around them.
  void ExpectPage(Rows listed) {
    listed.resize(22);
    WaitUntil(program_, [&] { return ListingRows() == listed; });
    EXPECT_EQ(ListingRows(), listed) << ScreenDump(program_);
    EXPECT_EQ(ScreenRowText(program_, 1).substr(0, kCaption.size()), kCaption);
    std::string rule;
    for (int column = 0; column < 80; ++column) rule += "─";
    EXPECT_EQ(ScreenRowText(program_, 2), rule);
    EXPECT_EQ(ScreenColourRuns(program_, 2), "1-80: 3/1");
    EXPECT_EQ(ScreenRowText(program_, 25),
              std::string(33, ' ') + "Starsift v1.0" + std::string(34, ' '));
    EXPECT_EQ(ScreenColourRuns(program_, 25), "1-80: 15/4");
  }

  // The colours of the text on a row ("3/1" for cyan on blue).
  std::string RowColours(int row) const {
    const std::string text = ScreenRowText(program_, row);
    const auto length = static_cast<int>(text.find_last_not_of(' ') + 1);
    const std::string runs = ScreenColourRuns(program_, row, 1, length);
    return runs.substr(runs.find(": ") + 2);
  }

  static constexpr std::string_view kCaption = "Matches in circuit with a rating of DUD";
};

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
  ExpectPage(page1);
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
  ExpectPage(page2);
  EXPECT_EQ(RowColours(3), "14/1");
  EXPECT_EQ(RowColours(5), "3/1");

  // An arrow key ends the wait as well.
  SendKey(program_, VTERM_KEY_DOWN);
  ExpectPage(Rows(long_body.begin() + 6, long_body.end()));

  // The last page stays until the final key.
  PumpFor(program_, 200);
  EXPECT_FALSE(program_.exited);
  SendText(program_, "x");
  EXPECT_EQ(WaitForExit(program_), 0);
}

TEST_F(ReportEndToEndTest, SearchThatMatchesNothingShowsTheBareHeader) {
  StartSearch({
      {"Card one", {"2", "Ann vs Bo", "Round 1", "Rating: ***", "Rating: DUD"}},
      {"Card two", {"1", "Rating: -*", "Rating: dud "}},
  });
  if (HasFatalFailure()) return;
  ExpectPage({});
  PumpFor(program_, 200);
  EXPECT_FALSE(program_.exited);
  SendText(program_, "q");
  EXPECT_EQ(WaitForExit(program_), 0);
}

}  // namespace
