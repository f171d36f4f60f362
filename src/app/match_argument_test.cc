/*
 * Feeds ReadMatchText a table of arguments, each under a named locale, and compares either the
 * converted bytes or the refusal's whole message. The fixture saves and restores LC_CTYPE around a
 * test, because the locale belongs to the whole process.
 */
#include "app/match_argument.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Runs the test's reads in a locale of the character set named, and goes back after.
class MatchArgumentTest : public testing::Test {
 protected:
  // Kept as a copy, since a later setlocale may overwrite the string it returned.
  void SetUp() override { before_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, before_.c_str()); }

  std::string Read(const char* locale, std::string_view argument) {
    // A missing locale comes back as text, so the comparison fails and names it.
    if (std::setlocale(LC_CTYPE, locale) == nullptr) return "no locale " + std::string(locale);
    auto read = ReadMatchText(argument);
    if (auto* refusal = std::get_if<MatchTextRefusal>(&read)) return "refused: " + refusal->message;
    return std::get<Text>(read);
  }

  // The LC_CTYPE locale that TearDown puts back.
  std::string before_;
};

TEST_F(MatchArgumentTest, ReadsTheLocalesTextAsCodePage437) {
  // Bytes are spelled as escapes, so the cases do not depend on the encoding of the source.
  // ANSI_X3.4-1968 is the name glibc gives the C locale's character set.
  const struct {
    const char* locale;
    const char* argument;
    std::string read;
  } cases[] = {
      {"C.UTF-8", "Kestrel", "Kestrel"},
      {"C.UTF-8", "Caf\xc3\xa9 \xe2\x96\x88", "Caf\x82 \xdb"},  // é and █
      {"C.UTF-8", "\xe2\x98\xba\t", "\x01\t"},                  // ☺ and a tab
      {"C.UTF-8", "\xc2\xa0", "\xff"},                          // the no-break space
      {"C", "Kestrel", "Kestrel"},
      {"C.UTF-8", "Kestr\xe2\x82\xacl",
       "refused: --match 'Kestr\xe2\x82\xacl' holds '\xe2\x82\xac', which code page 437 does not "
       "have"},
      {"C.UTF-8", "ab\xff",
       "refused: --match 'ab\\xff' is not text in the locale's character set (UTF-8); set LC_ALL "
       "or LANG to the one it is in"},
      {"C", "Caf\xc3\xa9",
       "refused: --match 'Caf\xc3\xa9' is not text in the locale's character set "
       "(ANSI_X3.4-1968); set LC_ALL or LANG to the one it is in"},
      {"C.UTF-8", "",
       "refused: --match '' looks for nothing: give a text, such as --match=Kestrel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.locale, c.argument), c.read) << c.locale << " " << c.argument;
  }
}

}  // namespace
