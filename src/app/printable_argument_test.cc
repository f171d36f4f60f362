#include "app/printable_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableArgumentTest, ControlCharactersShowAsQuestionMarks) {
  const struct {
    std::string argument;
    std::string shown;
  } cases[] = {
      {"cards", "cards"},
      {"", ""},
      {"a\x1b[2Jb", "a?[2Jb"},
      {std::string("\0\t\n\x1f ", 5), "???? "},
      {"x\x7fy", "x?y"},
      // Bytes beyond ASCII are no control characters and stay as they are.
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableArgument(c.argument), c.shown);
    EXPECT_EQ(QuotedArgument(c.argument), "'" + c.shown + "'");
  }
}

}  // namespace
