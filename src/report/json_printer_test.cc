/*
 * Prints one matched entry whose title and body hold quotes, control bytes and a backslash, then
 * parses the output back and checks the values and the order of the keys.
 */
#include "report/json_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "report/card_block_cases_test_support.h"
#include "report/printer_output_test_support.h"

namespace {

TEST(JsonPrinterTest, StringsAreEscapedGlyphs) {
  // The "1" opens a block of two body lines, one more than its value, so the "lines" array checked
  // below has two items and starts with lines[1].
  const std::vector<std::string> lines = {"1", "A \"quoted\" \\ back\x01slash \x82",
                                          "Rating: ** 1/2"};
  const Card card = CardOfLines(lines, 3, 7, "T\x1b[31m\"itle\"");
  SearchCriteria every;
  every.mode = SearchMode::AnyRating;
  MatchScan scan = StartMatchScan(card);
  const auto matched = NextMatch(scan, card, every);
  ASSERT_TRUE(matched);
  std::string out;
  AppendEntryJson(out, *matched, EntryPlace{"CARDRA.001", 12});
  const std::vector<Json> objects = ReadJsonLines(out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& entry = objects[0];
  EXPECT_EQ(entry["card"].number, 7);
  EXPECT_EQ(entry["title"].text, Cp437ToUtf8("T\x1b[31m\"itle\""));
  EXPECT_EQ(entry["rating"].text, "** 1/2");
  EXPECT_EQ(entry["stars"].number, 2.5);
  ASSERT_EQ(entry["lines"].items.size(), 2u);
  EXPECT_EQ(entry["lines"].items[0].text, Cp437ToUtf8(lines[1]));
  EXPECT_EQ(entry["file"].text, "CARDRA.001");
  EXPECT_EQ(entry["line"].number, 12);
  // The members the form had before "file" and "line" keep their order, first.
  EXPECT_EQ(entry.keys, (std::vector<std::string>{"card", "title", "rating", "stars", "lines",
                                                  "file", "line"}));
  // Bytes of a multi-byte UTF-8 character are 0x80 or above, so a 0x1b here could only be a raw
  // escape.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

}  // namespace
