#include "report/card_json_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "report/card_block_cases_test_support.h"
#include "report/printer_output_test_support.h"

namespace {

// Every line of the card comes out exactly as read, in order: the lines no listing shows
// (block openers, empty lines, lines outside every block) and the "Rating: " lines alike,
// as the glyphs of their bytes.
TEST(CardJsonPrinterTest, WritesEveryLineOfTheCardAsItsGlyphs) {
  const std::vector<std::string> lines = {"Harbor Hall, \"Saturday\" night",
                                          "2",
                                          "Aldo Vance vs. Pim Kestrel \\ \x82\x1b[2J",
                                          "",
                                          "Rating: *** 1/2",
                                          "  4 leading blanks",
                                          "\x01\x7f\xff"};
  const Card card = CardOfLines(lines, 7, 31, "T\x1b\"itle\"");
  std::string out;
  AppendCardJson(out, card);
  AppendCardJson(out, CardOfLines({}, 0, 32, ""));
  const std::vector<Json> objects = ReadJsonLines(out);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].keys, (std::vector<std::string>{"card", "title", "lines"}));
  EXPECT_EQ(objects[0]["card"].number, 31);
  EXPECT_EQ(objects[0]["title"].text, Cp437ToUtf8("T\x1b\"itle\""));
  ASSERT_EQ(objects[0]["lines"].items.size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(objects[0]["lines"].items[k].text, Cp437ToUtf8(lines[k])) << k;
  }
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(objects[1]["card"].number, 32);
  EXPECT_EQ(objects[1]["lines"].kind, Json::kArray);
  EXPECT_TRUE(objects[1]["lines"].items.empty());
}

}  // namespace
