/*
 * Compares the text appended for each entry of a table, byte for byte.
 */
#include "report/text_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(TextPrinterTest, PrintsTheEntryAsTheScreenListsIt) {
  const struct {
    const char* name;
    std::string_view title;
    std::vector<std::string_view> body;
    // In the last case the title's 4 bytes become 5 in UTF-8, yet its underline stays 4 long.
    std::string text;
  } cases[] = {
      {"title, underline and the non-empty body lines",
       "Gala",
       {"a", "", "Rating: ***", ""},
       "\nGala\n----\na\nRating: ***\n"},
      {"an empty title has an empty underline", "", {"Rating: *"}, "\n\n\nRating: *\n"},
      {"code page 437 comes out as its glyphs",
       "Caf\x82",
       {"\x1b[2J Rating: \xc4"},
       "\nCaf\xc3\xa9\n----\n\xe2\x86\x90[2J Rating: \xe2\x94\x80\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MatchEntry entry;
    entry.title = c.title;
    entry.body = c.body;
    // Not empty at first, so that the check shows the text is added after what was there.
    std::string out = ">";
    AppendEntryText(out, entry);
    EXPECT_EQ(out, ">" + c.text);
  }
}

}  // namespace
