#include "app/print_command.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/criterion_argument.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_database.h"
#include "rating/star_rating.h"
#include "report/json_printer.h"
#include "report/paged_listing.h"
#include "report/printer_output_test_support.h"
#include "report/results_header.h"
#include "report/text_printer.h"

namespace {

std::string SampleDirectory() {
  return STARSIFT_SAMPLE_DIR;
}

const std::vector<std::string> kCriteria = {
    "=DUD", "=***", "<* 1/2", ">**** 1/2", "<=-*",       ">=2.5",
    "!=*",  "all",  "*..***", "-*..0",     "DUD..* 1/4", "3..2",
};

SearchCriteria Criteria(const std::string& argument) {
  auto parsed = ParseCriterionArgument(argument);
  EXPECT_TRUE(std::holds_alternative<SearchCriteria>(parsed)) << argument;
  return std::holds_alternative<SearchCriteria>(parsed) ? std::get<SearchCriteria>(parsed)
                                                        : SearchCriteria{};
}

std::string PrintedText(const SearchCriteria& criteria, EntryPrinter print,
                        std::int64_t* matches = nullptr) {
  OutputStream stream;
  stream.descriptor = -1;  // never written: everything stays pending
  ListingSink sink;
  sink.print = print;
  const PrintOutcome outcome = PrintMatches(SampleDirectory(), criteria, sink, stream);
  EXPECT_FALSE(outcome.failure) << outcome.failure->message;
  if (matches != nullptr) *matches = outcome.matches;
  return stream.pending;
}
std::vector<std::string> ScreenRows(const std::string& line) {
  std::vector<std::string> rows(1);
  int width = 0;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (width == kScreenColumns) {
      rows.emplace_back();
      width = 0;
    }
    rows.back() += line.substr(i, length);
    ++width;
    i += length;
  }
  rows.back() += std::string(static_cast<std::size_t>(kScreenColumns - width), ' ');
  return rows;
}

std::vector<std::string> ListingRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 3; row < screen.row; ++row) {
    std::string bytes;
    for (int column = 1; column <= kScreenColumns; ++column) {
      bytes.push_back(static_cast<char>(screen.cells[row - 1][column - 1].character));
    }
    rows.push_back(Cp437ToUtf8(bytes));
  }
  return rows;
}

// The full-screen listing of the sample collection, every page, as UTF-8 rows.
std::vector<std::string> FullScreenRows(const SearchCriteria& criteria) {
  ScriptReset();
  ScriptKeepShownScreens();
  ScriptKeys(std::string(1000, 'x'));  // a key for every page break
  SetColours(kBaseColours);
  ClearScreen();
  DrawResultsHeader("caption");
  auto opened = OpenCardDatabase(SampleDirectory());
  EXPECT_TRUE(std::holds_alternative<CardDatabase>(opened));
  CollectionListing listing =
      StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria);
  EXPECT_FALSE(ShowPagedListing("caption", listing));
  std::vector<std::string> rows;
  // Every show was a page break, or the final wait on the last page.
  for (const Screen& page : ScriptedShownScreens()) {
    for (std::string& row : ListingRows(page)) rows.push_back(std::move(row));
  }
  return rows;
}

// The two ways of listing, page by page on the screen and as text on standard output,
// give the same entries for every kind of criterion.
TEST(PrintCommandTest, PrintsWhatTheFullScreenListingShows) {
  for (const std::string& argument : kCriteria) {
    SCOPED_TRACE(argument);
    const SearchCriteria criteria = Criteria(argument);
    std::vector<std::string> printed_rows;
    for (const std::string& line : Split(PrintedText(criteria, PrintEntryText))) {
      for (std::string& row : ScreenRows(line)) printed_rows.push_back(std::move(row));
    }
    EXPECT_EQ(printed_rows, FullScreenRows(criteria));
  }
}

TEST(PrintCommandTest, CountsItsMatches) {
  std::int64_t matches = -1;
  EXPECT_EQ(PrintedText(Criteria("3..2"), PrintEntryText, &matches), "");
  EXPECT_EQ(matches, 0);
  const std::string all = PrintedText(Criteria("all"), PrintEntryText, &matches);
  EXPECT_GT(matches, 40);
  // Each entry starts with its blank line, and no other line of the sample is blank.
  std::int64_t blank_lines = 0;
  for (const std::string& line : Split(all)) blank_lines += line.empty() ? 1 : 0;
  EXPECT_EQ(blank_lines, matches);
}

// --count writes how many entries the listing holds, --summary how many of each rating.
TEST(PrintCommandTest, CountsAndTalliesTheEntriesItWouldList) {
  for (const std::string argument : {"all", ">=*** 1/2", "3..2"}) {
    SCOPED_TRACE(argument);
    const SearchCriteria criteria = Criteria(argument);
    std::map<double, std::int64_t> by_rating;
    std::int64_t listed = 0;
    for (const Json& entry : ReadJsonLines(PrintedText(criteria, AppendEntryJson, &listed))) {
      ++by_rating[entry["stars"].number];
    }
    for (const ListingOutput output : {ListingOutput::kCount, ListingOutput::kSummary}) {
      OutputStream stream;
      stream.descriptor = -1;
      ListingSink sink;
      sink.output = output;
      sink.json = true;
      const PrintOutcome outcome = PrintMatches(SampleDirectory(), criteria, sink, stream);
      EXPECT_EQ(outcome.matches, listed);
      if (output == ListingOutput::kCount) {
        EXPECT_EQ(stream.pending, std::to_string(listed) + "\n");
        continue;
      }
      std::map<double, std::int64_t> tallied;
      for (const Json& row : ReadJsonLines(stream.pending)) {
        tallied[row["stars"].number] = static_cast<std::int64_t>(row["count"].number);
        EXPECT_EQ(row["stars"].number, ParseRating(row["rating"].text));
      }
      EXPECT_EQ(tallied, by_rating);
    }
  }
}

// The JSON form holds the same entries as the text form: rebuilt from the objects, the
// text comes out again; each rating is the text of one of the entry's rating lines.
TEST(PrintCommandTest, JsonHoldsTheSameEntriesAsTheText) {
  for (const std::string argument : {"all", ">=*** 1/2", "-*..*", "3..2"}) {
    SCOPED_TRACE(argument);
    const SearchCriteria criteria = Criteria(argument);
    std::string rebuilt;
    for (const Json& entry : ReadJsonLines(PrintedText(criteria, AppendEntryJson))) {
      EXPECT_EQ(entry["card"].kind, Json::kNumber);
      EXPECT_GE(entry["card"].number, 1);
      const std::string& title = entry["title"].text;
      rebuilt += "\n" + title + "\n";
      // The underline has one "-" per glyph of the title.
      std::size_t glyphs = 0;
      for (const char c : title) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      rebuilt += std::string(glyphs, '-') + "\n";
      bool rating_listed = false;
      for (const Json& line : entry["lines"].items) {
        rebuilt += line.text + "\n";
        rating_listed = rating_listed || line.text == "Rating: " + entry["rating"].text;
      }
      EXPECT_TRUE(rating_listed) << entry["rating"].text;
      EXPECT_EQ(entry["stars"].kind, Json::kNumber);
      EXPECT_EQ(entry["stars"].number, ParseRating(entry["rating"].text)) << entry["rating"].text;
      EXPECT_TRUE(RatingMatches(criteria, entry["rating"].text)) << entry["rating"].text;
    }
    EXPECT_EQ(rebuilt, PrintedText(criteria, PrintEntryText));
  }
}

}  // namespace
