/*
 * Checks the code page 437 conversions both ways: bytes to glyphs, glyphs to bytes, and whole
 * texts to and from UTF-8. Tables of cases pin chosen values, and loops over the byte values check
 * that glyphs lead back to the bytes they came from. Those round trips start at 1, because bytes 0
 * and 32 share the blank as their glyph.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Test, EveryByteHasAPrintableGlyph) {
  const struct {
    unsigned char code;
    char32_t glyph;
  } cases[] = {{0, U' '},   {1, U'☺'},   {27, U'←'},  {32, U' '},      {65, U'A'},
               {127, U'⌂'}, {128, U'Ç'}, {186, U'║'}, {187, U'╗'},     {188, U'╝'},
               {196, U'─'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'},     {219, U'█'},
               {220, U'▄'}, {223, U'▀'}, {254, U'■'}, {255, U'\u00A0'}};
  for (const auto& c : cases) EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << int{c.code};
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<unsigned char>(code));
    // Rules out the control characters below 0x20, DEL, and 0x80 to 0x9F. The no-break space of
    // byte 255 is 0xA0 and just passes.
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0)) << code;
  }
}

TEST(Cp437Test, ConvertsTextsToUtf8) {
  // The space also ends the \xBB escape, which would otherwise take in the A as a hex digit.
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB A\x1B"), "╔═╗ A←");
}

// Glyph for glyph back: every code from its glyph, but 0, whose glyph is the blank's.
TEST(Cp437Test, EveryGlyphHasOneCode) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(Cp437CodeOf(Cp437Glyph(static_cast<unsigned char>(code))), code) << code;
  }
  EXPECT_EQ(Cp437CodeOf(U' '), 32);
  // Tab and DEL are refused here although bytes 9 and 127 exist, since the glyphs of those bytes
  // are pictures. Cp437Code, tested below, gives 9 and 0x7F for them instead.
  for (const char32_t lacking :
       {U'\t', U'\0', U'\x7f', U'\u2013', U'\u2019', U'\u20ac', U'\U0001F600'}) {
    EXPECT_EQ(Cp437CodeOf(lacking), -1) << static_cast<unsigned>(lacking);
  }
  std::string all;
  for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
  std::string back;
  EXPECT_FALSE(AppendUtf8AsCp437(back, Cp437ToUtf8(all)));
  EXPECT_EQ(back, all);
}

TEST(Cp437Test, ConvertsUtf8UpToTheFirstCharacterWithoutACode) {
  const struct {
    std::string utf8;
    std::string converted;  // what was appended before it stopped
    // Counted in bytes, not characters: in the case of é and a dash, é takes bytes 0 and 1, so the
    // stop is at 2.
    std::size_t offset;     // where it stopped, or npos
    // Malformed input (a stray byte, a cut, overlong or surrogate sequence) is reported as U+FFFD.
    // The 0 of the first case is not compared.
    char32_t character;
  } cases[] = {
      {"Caf\u00e9 \u2554\u2550", "Caf\x82 \xC9\xCD", std::string::npos, 0},
      {"it\u2019s", "it", 2, U'\u2019'},
      {"a\tb", "a", 1, U'\t'},
      {"\u00e9\u2013x", "\x82", 2, U'\u2013'},
      {"ok \U0001F600", "ok ", 3, U'\U0001F600'},
      {"bad \xff byte", "bad ", 4, U'\uFFFD'},
      {"cut \xe2\x94", "cut ", 4, U'\uFFFD'},
      {"overlong \xc0\xaf", "overlong ", 9, U'\uFFFD'},
      {"surrogate \xed\xa0\x80", "surrogate ", 10, U'\uFFFD'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // Text already in the output shows that the conversion appends, and that what was converted
    // before a stop stays.
    std::string out = "<";
    const auto missing = AppendUtf8AsCp437(out, c.utf8);
    EXPECT_EQ(out, "<" + c.converted);
    if (c.offset == std::string::npos) {
      EXPECT_FALSE(missing);
      continue;
    }
    // Ends the test here if empty, as the next lines dereference it.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->offset, c.offset);
    EXPECT_EQ(missing->character, c.character);
  }
  EXPECT_EQ(FirstNonUtf8("caf\u00e9 \u2554"), std::nullopt);
  EXPECT_EQ(FirstNonUtf8("ab\xe2\x94"), 2u);
  // The first three bytes pass as one character, so the lone continuation byte after them is
  // reported at 3.
  EXPECT_EQ(FirstNonUtf8("\xef\xbf\xbd\x80"), 3u);  // U+FFFD itself is UTF-8
}

// Every glyph leads back to its byte, but for the blank of byte 0, which is the blank.
TEST(Cp437Test, GlyphsLeadBackToTheirCodes) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<unsigned char>(code))), code) << code;
  }
  const struct {
    char32_t glyph;
    std::optional<unsigned char> code;
  } cases[] = {{U' ', 32},
               {U'\t', 9},
               {U'K', 'K'},
               {U'\x7F', 0x7F},
               {U'é', 0x82},
               {U'█', 0xDB},
               {U'☺', 0x01},
               {U'\u00A0', 0xFF},
               {U'€', std::nullopt},
               {U'\u00E3', std::nullopt},
               {U'\U0001F600', std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(Cp437Code(c.glyph), c.code) << static_cast<int>(c.glyph);
}

}  // namespace
