#include "app/printable_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableArgumentTest, ControlsAndBytesThatAreNotUtf8ShowAsEscapes) {
  const struct {
    std::string argument;
    std::string shown;   // by PrintableArgument
    std::string quoted;  // by QuotedArgument, without its quotes
  } cases[] = {
      {"cards", "cards", "cards"},
      {"", "", ""},
      {"a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
      {std::string("\0\t\n\r\x1f ", 6), "\\x00\\t\\n\\r\\x1f ", "\\x00\\t\\n\\r\\x1f "},
      {"x\x7fy", "x\\x7fy", "x\\x7fy"},
      // A backslash is escaped too, so that "\t" typed as two characters is not a tab.
      {"a\\tb", "a\\\\tb", "a\\\\tb"},
      // Only inside quotes is a quote escaped.
      {"it's", "it's", "it\\'s"},
      // UTF-8 characters stay as they are: two, three and four bytes.
      {"caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x83\x8f", "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x83\x8f",
       "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x83\x8f"},
      // A C1 control (U+009B, which some terminals take for CSI) in UTF-8 and alone.
      {"a\xc2\x9b"
       "2J",
       "a\\xc2\\x9b2J", "a\\xc2\\x9b2J"},
      {"a\x9b"
       "2J",
       "a\\x9b2J", "a\\x9b2J"},
      // Bytes that are not UTF-8: Latin-1, a cut sequence, an overlong form, a surrogate.
      {"caf\xe9", "caf\\xe9", "caf\\xe9"},
      {"\xe2\x94", "\\xe2\\x94", "\\xe2\\x94"},
      {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(PrintableArgument(c.argument), c.shown);
    EXPECT_EQ(QuotedArgument(c.argument), "'" + c.quoted + "'");
  }
}

}  // namespace
