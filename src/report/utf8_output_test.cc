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

// The bound is never below the UTF-8 written, and is it for printable ASCII; every byte
// is tried at each place of a word and after it.
TEST(Utf8OutputTest, BoundsTheBytesWritten) {
  for (int code = 0; code < 256; ++code) {
    for (std::size_t place = 0; place < 11; ++place) {
      std::string text(11, 'a');
      text[place] = static_cast<char>(code);
      std::string out;
      AppendCp437AsUtf8(out, text);
      const std::size_t bound = Utf8SizeBound(text);
      EXPECT_GE(bound, out.size()) << code << " at " << place;
      EXPECT_LE(bound, out.size() + 2) << code << " at " << place;
      if (code >= 0x20 && code < 0x7F) {
        EXPECT_EQ(bound, out.size()) << code;
      }
    }
  }
}

}  // namespace
