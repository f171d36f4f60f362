/*
 * Pins down how a PC attribute, a foreground of 0 to 15 on a background of 0 to 7, becomes a
 * curses pair and style flags at each colour depth. DepthFor picks the depth from what the
 * terminal reports, and StyleFor turns an attribute into a CellStyle. ColoursOfPair leads back
 * from a pair number to its colours, so the tests check what is shown and leave the numbering of
 * the pairs open.
 */
#include "console/terminal_colours.h"

#include <gtest/gtest.h>

namespace {

// The pair count can lower the depth: 16 colours with 256 pairs give kSixteen but with 128 only
// kEight, and 8 colours that are one pair short of 8 x 8 = 64 give kNone.
TEST(TerminalColoursTest, DepthFollowsTheTerminalsCounts) {
  const struct {
    bool has_colours;
    int colours;
    int pairs;
    ColourDepth depth;
  } cases[] = {
      {false, 0, 0, ColourDepth::kNone},      {true, 256, 65536, ColourDepth::kSixteen},
      {true, 16, 256, ColourDepth::kSixteen}, {true, 16, 128, ColourDepth::kEight},
      {true, 8, 64, ColourDepth::kEight},     {true, 8, 63, ColourDepth::kNone},
      {true, 2, 4, ColourDepth::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DepthFor(c.has_colours, c.colours, c.pairs), c.depth)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

// PC numbers hold blue in bit 0 and red in bit 2, curses the other way round; green (2) and the
// bright bit (8) stay. So 1 becomes 4, and 14 (8 + 4 + 2) becomes 11 (8 + 2 + 1).
TEST(TerminalColoursTest, PcColoursSwapBlueAndRed) {
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << pc;
}

// Every combination comes out in its own colours: at sixteen colours exactly, at eight
// as the base colour plus bold for the bright foregrounds, and no two share a pair
// unless they differ only in brightness.
TEST(TerminalColoursTest, EveryCombinationGetsAPairThatShowsIt) {
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const CellStyle style = StyleFor(foreground, background, depth);
        // Asserted, so that ColoursOfPair is asked only about a pair within the range of this
        // depth.
        ASSERT_GE(style.pair, 0);
        ASSERT_LE(style.pair, HighestPair(depth));
        const PairColours colours = ColoursOfPair(style.pair, depth);
        // At eight colours the bright bit is taken off: 14 is looked up as 6, and the bold flag
        // has to carry the brightness.
        const int shown_foreground = depth == ColourDepth::kSixteen ? foreground : foreground & 7;
        EXPECT_EQ(colours.foreground, CursesColour(shown_foreground))
            << foreground << "/" << background << " at depth " << static_cast<int>(depth);
        EXPECT_EQ(colours.background, CursesColour(background)) << foreground << "/" << background;
        EXPECT_EQ(style.bold, depth == ColourDepth::kEight && foreground >= 8)
            << foreground << "/" << background;
        EXPECT_FALSE(style.reverse || style.underline || style.dim);
      }
    }
  }
  EXPECT_EQ(HighestPair(ColourDepth::kEight), 63);  // all a COLORS=8 terminal offers
}

TEST(TerminalColoursTest, YellowOnBlue) {
  const CellStyle sixteen = StyleFor(14, 1, ColourDepth::kSixteen);
  EXPECT_EQ(ColoursOfPair(sixteen.pair, ColourDepth::kSixteen).foreground, 11);
  EXPECT_EQ(ColoursOfPair(sixteen.pair, ColourDepth::kSixteen).background, 4);
  const CellStyle eight = StyleFor(14, 1, ColourDepth::kEight);
  EXPECT_EQ(ColoursOfPair(eight.pair, ColourDepth::kEight).foreground, 3);
  EXPECT_EQ(ColoursOfPair(eight.pair, ColourDepth::kEight).background, 4);
  EXPECT_TRUE(eight.bold);
}

// With no colours, only the flags can tell roles apart, and equal rows are intended: a title bar
// and a button face share the attribute 15 on 4 and so one style.
TEST(TerminalColoursTest, WithoutColourTheScreensRolesStayApart) {
  const struct {
    const char* role;
    int foreground;
    int background;
    CellStyle style;
  } cases[] = {
      {"screen", 14, 1, {}},
      {"card title", 3, 1, {}},
      {"dialog label", 15, 3, {}},
      {"hot-key letter", 6, 3, {.underline = true}},
      {"field", 0, 7, {.reverse = true}},
      {"field being edited", 15, 7, {.reverse = true}},
      {"button face", 15, 4, {.reverse = true}},
      {"button letter", 7, 4, {.reverse = true, .underline = true}},
      {"title bar", 15, 4, {.reverse = true}},
      {"button shadow", 0, 3, {.dim = true}},
      {"dialog shadow", 0, 1, {.dim = true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleFor(c.foreground, c.background, ColourDepth::kNone), c.style) << c.role;
  }
}

}  // namespace
