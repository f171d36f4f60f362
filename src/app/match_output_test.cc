/*
 * Checks the printed listing of the sample collection against two others: the full-screen listing
 * shown on a scripted console, and the JSON form turned back into text. Output goes from
 * PrintedText through Split, then to ScreenRows for the screen comparison or to JsonReader for the
 * objects. The last test and the code page test call the append functions directly, with bytes
 * chosen to need escaping or a glyph.
 */
#include "app/match_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/criterion_argument.h"
#include "app/print_command.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_database.h"
#include "rating/star_rating.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

namespace {

// Built from this source's path as the compiler was given it, so a relative __FILE__ is resolved
// against the directory the test runs in.
std::string SampleDirectory() {
  return (std::filesystem::path(__FILE__).parent_path() / "../../examples/sample").string();
}

// "3..2" runs from high to low and matches nothing, so the empty listing is compared as well.
const std::vector<std::string> kCriteria = {
    "=DUD", "=***", "<* 1/2", ">**** 1/2", "<=-*",       ">=2.5",
    "!=*",  "all",  "*..***", "-*..0",     "DUD..* 1/4", "3..2",
};

// A failed parse is reported and gives default criteria, because std::get on the wrong alternative
// would throw and end the whole loop over kCriteria.
SearchCriteria Criteria(const std::string& argument) {
  auto parsed = ParseCriterionArgument(argument);
  EXPECT_TRUE(std::holds_alternative<SearchCriteria>(parsed)) << argument;
  return std::holds_alternative<SearchCriteria>(parsed) ? std::get<SearchCriteria>(parsed)
                                                        : SearchCriteria{};
}

// The result is whole only while it stays below kOutputBlockSize: from that size on WriteIfFull
// calls WriteAll, which empties `pending` even when the write fails.
std::string PrintedText(const SearchCriteria& criteria, OutputForm form,
                        std::int64_t* matches = nullptr) {
  OutputStream stream;
  stream.descriptor = -1;  // never written: everything stays pending
  const PrintOutcome outcome = PrintMatches(SampleDirectory(), criteria, form, stream);
  EXPECT_FALSE(outcome.failure) << outcome.failure->message;
  if (matches != nullptr) *matches = outcome.matches;
  return stream.pending;
}

// The loop leaves `start` just past the last "\n", which equals the size only if the text ends
// there or is empty. Thus "" gives no lines, and "\n" gives one empty line.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output does not end with a line end";
  return lines;
}

// The rows of an 80-column screen that a line of UTF-8 text fills: wrapped every 80
// characters, each row padded with blanks.
std::vector<std::string> ScreenRows(const std::string& line) {
  // Begins with one row, so that an empty line still fills a row of 80 blanks, as an entry's blank
  // line does on the screen.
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
    // Wraps only when another character follows: 80 characters give one row, 81 give a second row
    // padded with 79 blanks. The width counts characters, so the three bytes of a line-drawing
    // glyph take one column.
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
  // Rows and columns count from 1 and `cells` from 0, so the first cell read is cells[2][0]. The
  // two rows above the listing and the row `screen.row` itself are left out.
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
  // Each criterion uses the same scripted console, so it is reset before its keys and kept screens
  // are set up.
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
TEST(MatchOutputTest, PrintsWhatTheFullScreenListingShows) {
  for (const std::string& argument : kCriteria) {
    SCOPED_TRACE(argument);
    const SearchCriteria criteria = Criteria(argument);
    std::vector<std::string> printed_rows;
    for (const std::string& line : Split(PrintedText(criteria, OutputForm::kText))) {
      for (std::string& row : ScreenRows(line)) printed_rows.push_back(std::move(row));
    }
    EXPECT_EQ(printed_rows, FullScreenRows(criteria));
  }
}

TEST(MatchOutputTest, CountsItsMatches) {
  // Starts at a value no count can have, so that the 0 expected below shows it was really set.
  std::int64_t matches = -1;
  EXPECT_EQ(PrintedText(Criteria("3..2"), OutputForm::kText, &matches), "");
  EXPECT_EQ(matches, 0);
  const std::string all = PrintedText(Criteria("all"), OutputForm::kText, &matches);
  EXPECT_GT(matches, 40);
  // Each entry starts with its blank line, and no other line of the sample is blank.
  std::int64_t blank_lines = 0;
  for (const std::string& line : Split(all)) blank_lines += line.empty() ? 1 : 0;
  EXPECT_EQ(blank_lines, matches);
}

TEST(MatchOutputTest, CodePage437BecomesGlyphsAndControlsNeverPassThrough) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  // The byte 0x82 becomes the two bytes c3 a9, and ESC the three bytes e2 86 90. The NUL case is
  // given with its length, since the literal alone would end at the NUL; it comes out as a blank.
  const std::vector<Case> cases = {
      {"plain text, longer than one word of eight", "plain text, longer than one word of eight"},
      {"\x1b[2J\x07", "\xe2\x86\x90[2J\xe2\x80\xa2"},  // ESC and BEL as their pictures
      {"caf\x82 \xc4\xc4 \xfe", "caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe2\x96\xa0"},
      {"\x7f~ ", "\xe2\x8c\x82~ "},
      {std::string("a\0b", 3), "a b"},
      {"", ""},
  };
  for (const Case& test : cases) {
    // The ">" already there must survive, which shows that the function appends and does not
    // overwrite.
    std::string out = ">";
    AppendCp437AsUtf8(out, test.cp437);
    EXPECT_EQ(out, ">" + test.utf8);
    EXPECT_EQ(out.substr(1), Cp437ToUtf8(test.cp437));
  }
}

// --- A reader of the little JSON the output uses: objects, arrays, strings, numbers. ---

struct Json {
  enum Kind { kNull, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::string> keys;  // of the members, which are `items` of an object

  // An absent key gives a shared kNull value, so a test fails on the kind or text it expects
  // instead of reading out of range.
  const Json& operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return items[i];
    }
    static const Json missing;
    return missing;
  }
};

// Once `ok` is false nothing sets it back, and the loops of String and Value stop on it. Callers
// must check both `ok` and that `at` reached the end.
struct JsonReader {
  std::string_view in;
  std::size_t at = 0;
  bool ok = true;

  bool Take(char c) {
    if (at < in.size() && in[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void Expect(char c) { ok = ok && Take(c); }

  void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  std::string String() {
    std::string out;
    Expect('"');
    // An escaped quote is consumed together with its backslash below, so a quote seen here is the
    // closing one. Bytes from 0x80 up are copied as they are.
    while (ok && at < in.size() && in[at] != '"') {
      const auto c = static_cast<unsigned char>(in[at++]);
      if (c < 0x20) ok = false;  // a control must be escaped
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      // A backslash at the very end leaves the loop, and the missing closing quote then clears
      // `ok`.
      if (at >= in.size()) break;
      const char escape = in[at++];
      if (escape == 'u' && at + 4 <= in.size()) {
        AppendUtf8(out,
                   static_cast<unsigned>(std::stoul(std::string(in.substr(at, 4)), nullptr, 16)));
        at += 4;
      } else if (escape == '"' || escape == '\\' || escape == '/') {
        out.push_back(escape);
      } else if (escape == 'n') {
        out.push_back('\n');
      } else {
        ok = false;
      }
    }
    Expect('"');
    return out;
  }

  Json Value() {
    Json value;
    if (at >= in.size()) {
      ok = false;
    } else if (in[at] == '"') {
      value.kind = Json::kString;
      value.text = String();
    } else if (Take('[')) {
      value.kind = Json::kArray;
      // The closing bracket is tried before the comma, so "[]" is empty, while in "[1,]" the "]"
      // is read as a value and fails.
      while (ok && !Take(']')) {
        if (!value.items.empty()) Expect(',');
        value.items.push_back(Value());
      }
    } else if (Take('{')) {
      value.kind = Json::kObject;
      // Each turn adds one key and one item, which keeps the two vectors in step for operator[].
      while (ok && !Take('}')) {
        if (!value.keys.empty()) Expect(',');
        value.keys.push_back(String());
        Expect(':');
        value.items.push_back(Value());
      }
    } else if (in.substr(at, 4) == "null") {
      at += 4;
    } else {
      // `used` stays 0 if stod throws. Otherwise it moves `at` past the number alone: of
      // `7,"title"` it takes one character.
      std::size_t used = 0;
      value.kind = Json::kNumber;
      try {
        value.number = std::stod(std::string(in.substr(at, 32)), &used);
      } catch (...) {
        ok = false;
      }
      at += used;
    }
    return value;
  }
};

// One object per line, read back in full; nothing else on the line.
std::vector<Json> ReadJsonLines(const std::string& output) {
  std::vector<Json> objects;
  for (const std::string& line : Split(output)) {
    JsonReader reader{line};
    objects.push_back(reader.Value());
    EXPECT_TRUE(reader.ok && reader.at == line.size()) << line;
    EXPECT_EQ(objects.back().kind, Json::kObject) << line;
  }
  return objects;
}

// The JSON form holds the same entries as the text form: rebuilt from the objects, the
// text comes out again; each rating is the text of one of the entry's rating lines.
TEST(MatchOutputTest, JsonHoldsTheSameEntriesAsTheText) {
  for (const std::string argument : {"all", ">=*** 1/2", "-*..*", "3..2"}) {
    SCOPED_TRACE(argument);
    const SearchCriteria criteria = Criteria(argument);
    std::string rebuilt;
    for (const Json& entry : ReadJsonLines(PrintedText(criteria, OutputForm::kJson))) {
      EXPECT_EQ(entry["card"].kind, Json::kNumber);
      EXPECT_GE(entry["card"].number, 1);
      const std::string& title = entry["title"].text;
      rebuilt += "\n" + title + "\n";
      // The underline has one "-" per glyph of the title.
      std::size_t glyphs = 0;
      // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts once.
      for (const char c : title) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      rebuilt += std::string(glyphs, '-') + "\n";
      bool rating_listed = false;
      for (const Json& line : entry["lines"].items) {
        rebuilt += line.text + "\n";
        // A block can hold several rating lines, so it is enough that one of them carries the
        // entry's rating.
        rating_listed = rating_listed || line.text == "Rating: " + entry["rating"].text;
      }
      EXPECT_TRUE(rating_listed) << entry["rating"].text;
      EXPECT_EQ(entry["stars"].kind, Json::kNumber);
      // Compared without tolerance: the number written must read back as the very same double.
      EXPECT_EQ(entry["stars"].number, ParseRating(entry["rating"].text)) << entry["rating"].text;
      EXPECT_TRUE(RatingMatches(criteria, entry["rating"].text)) << entry["rating"].text;
    }
    EXPECT_EQ(rebuilt, PrintedText(criteria, OutputForm::kText));
  }
}

TEST(MatchOutputTest, JsonStringsAreEscapedGlyphs) {
  // Line "1" is not expected in the entry; only the two lines after it are.
  const std::vector<std::string> lines = {"1", "A \"quoted\" \\ back\x01slash \x82",
                                          "Rating: ** 1/2"};
  Card card;
  card.number = 7;
  card.title = "T\x1b[31m\"itle\"";
  card.line_count = static_cast<float>(lines.size());
  card.lines.assign(lines.begin(), lines.end());
  SearchCriteria every;
  every.mode = SearchMode::AnyRating;
  MatchScan scan = StartMatchScan(card);
  const auto matched = NextMatch(scan, card, every);
  // An assertion that ends the test, since `*matched` is read below; the size checks before
  // indexing do the same.
  ASSERT_TRUE(matched);
  std::string out;
  AppendEntryJson(out, *matched);
  const std::vector<Json> objects = ReadJsonLines(out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& entry = objects[0];
  EXPECT_EQ(entry["card"].number, 7);
  EXPECT_EQ(entry["title"].text, Cp437ToUtf8("T\x1b[31m\"itle\""));
  EXPECT_EQ(entry["rating"].text, "** 1/2");
  EXPECT_EQ(entry["stars"].number, 2.5);
  ASSERT_EQ(entry["lines"].items.size(), 2u);
  EXPECT_EQ(entry["lines"].items[0].text, Cp437ToUtf8(lines[1]));
  // Looks at the raw output, because the reader would also turn an escaped control back into the
  // byte.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

}  // namespace
