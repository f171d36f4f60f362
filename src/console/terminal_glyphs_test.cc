#include "console/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(TerminalGlyphsTest, LinesShadesAndBlocksUseTheLineDrawingSet) {
  const struct {
    unsigned char code;
    char acs;
  } cases[] = {
      {201, 'l'}, {205, 'q'}, {187, 'k'}, {186, 'x'}, {200, 'm'}, {188, 'j'},  // ╔═╗║╚╝
      {218, 'l'}, {196, 'q'}, {191, 'k'}, {179, 'x'}, {192, 'm'}, {217, 'j'},  // ┌─┐│└┘
      {195, 't'}, {180, 'u'}, {194, 'w'}, {193, 'v'}, {197, 'n'},              // ├┤┬┴┼
      {204, 't'}, {185, 'u'}, {203, 'w'}, {202, 'v'}, {206, 'n'},              // ╠╣╦╩╬
      {213, 'l'}, {183, 'k'}, {212, 'm'}, {189, 'j'}, {216, 'n'}, {215, 'n'},  // ╒╖╘╜╪╫
      {176, 'h'}, {177, 'a'}, {178, 'a'},                                      // ░▒▓
      {219, '0'}, {220, '0'}, {223, '0'}, {221, '0'}, {222, '0'},              // █▄▀▌▐
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainGlyphFor(c.code), (PlainGlyph{true, c.acs})) << int{c.code};
  }
  // The flag matters as much as the letter: without it a horizontal line would be taken for the
  // text 'q'.
  for (int code = 0xB0; code <= 0xDF; ++code) {
    EXPECT_TRUE(PlainGlyphFor(static_cast<unsigned char>(code)).line_drawing) << code;
  }
}

TEST(TerminalGlyphsTest, TheRestHasPlainStandIns) {
  const struct {
    unsigned char code;
    char stand_in;
  } cases[] = {
      {0, ' '},   {'A', 'A'}, {'*', '*'}, {'~', '~'}, {1, 'o'},   {24, '^'},  {26, '>'},
      {27, '<'},  {127, '^'}, {128, 'C'}, {130, 'e'}, {142, 'A'}, {154, 'U'}, {164, 'n'},
      {168, '?'}, {175, '>'}, {224, 'a'}, {225, 'B'}, {241, '+'}, {242, '>'}, {243, '<'},
      {248, 'o'}, {253, '2'}, {254, '#'}, {255, ' '},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainGlyphFor(c.code), (PlainGlyph{false, c.stand_in})) << int{c.code};
  }
  // Never a control byte or a byte above 126: the terminal gets plain ASCII only.
  for (int code = 0; code < 256; ++code) {
    const PlainGlyph glyph = PlainGlyphFor(static_cast<unsigned char>(code));
    // These letters name glyphs in the line-drawing set and are not text, so the range check below
    // is not for them.
    if (glyph.line_drawing) continue;
    EXPECT_GE(glyph.character, ' ') << code;
    EXPECT_LE(glyph.character, '~') << code;
  }
}

// The C locale's character set is ASCII; C.UTF-8 has every glyph.
TEST(TerminalGlyphsTest, TheLocaleSaysWhichGlyphsItHas) {
  // Copied into a string, because a later setlocale call may overwrite the name the returned
  // pointer leads to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const struct {
    const char* locale;
    char32_t glyph;
    bool has;
  } cases[] = {
      {"C", U'A', true},
      {"C", U'~', true},
      {"C", U'\u00E9', false},
      {"C", U'\u2554', false},
      {"C.UTF-8", U'A', true},
      {"C.UTF-8", U'\u00E9', true},
      {"C.UTF-8", U'\u2554', true},
      {"C.UTF-8", U'\u2302', true},
  };
  for (const auto& c : cases) {
    // For a locale the system lacks, setlocale returns null and leaves the old one in force; going
    // on would test the wrong character set.
    ASSERT_NE(std::setlocale(LC_CTYPE, c.locale), nullptr) << c.locale;
    EXPECT_EQ(LocaleHasGlyph(c.glyph), c.has)
        << c.locale << " U+" << std::hex << static_cast<unsigned>(c.glyph);
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
