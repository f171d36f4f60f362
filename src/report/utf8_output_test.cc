#include "report/utf8_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

TEST(Utf8OutputTest, CodePage437BecomesGlyphsAndControlsNeverPassThrough) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"plain text, longer than one word of eight", "plain text, longer than one word of eight"},
      {"\x1b[2J\x07", "\xe2\x86\x90[2J\xe2\x80\xa2"},  // ESC and BEL as their pictures
      {"caf\x82 \xc4\xc4 \xfe", "caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe2\x96\xa0"},
      {"\x7f~ ", "\xe2\x8c\x82~ "},
      {std::string("a\0b", 3), "a b"},
      {"", ""},
  };
  for (const Case& test : cases) {
    std::string out = ">";
    AppendCp437AsUtf8(out, test.cp437);
    EXPECT_EQ(out, ">" + test.utf8);
    EXPECT_EQ(out.substr(1), Cp437ToUtf8(test.cp437));
  }
}

}  // namespace
