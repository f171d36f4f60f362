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
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0)) << code;
  }
}

TEST(Cp437Test, ConvertsTextsToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB A\x1B"), "╔═╗ A←");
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
