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

}  // namespace
