/*
 * Turns PC colours into curses pairs and attributes. StyleFor picks the pair number for a cell and
 * ColoursOfPair tells which colours that number is set up with, so the two must keep the same
 * numbering at each depth.
 */
#include "console/terminal_colours.h"

namespace {

// PC blue-green-red to curses red-green-blue, for the low three bits.
constexpr short kBaseColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr short kWhite = 7;
// At eight colours pair 0 is white on black, so the pair that would hold white on black
// holds black on black instead.
constexpr short kWhiteOnBlackSlot = kWhite * 8;

constexpr short kSixteenPairs = 16 * 8;
// 64 combinations less the one that pair 0 holds, leaving 1 to 63.
constexpr short kEightPairs = 8 * 8 - 1;

}  // namespace

ColourDepth DepthFor(bool has_colours, int colours, int pairs) {
  if (!has_colours) return ColourDepth::kNone;
  // The pair count includes pair 0, so pairs 1 to 128 need a count of at least 129.
  if (colours >= 16 && pairs > kSixteenPairs) return ColourDepth::kSixteen;
  if (colours >= 8 && pairs > kEightPairs) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

short CursesColour(int pc_colour) {
  // PC colour 14 has low bits 6, which give 3, and its bright bit makes that 11.
  const short base = kBaseColour[pc_colour & 7];
  return (pc_colour & 8) != 0 ? static_cast<short>(base + 8) : base;
}

CellStyle StyleFor(int foreground, int background, ColourDepth depth) {
  foreground &= 15;
  background &= 7;
  CellStyle style;
  switch (depth) {
    case ColourDepth::kSixteen:
      // Colour 14 on 1 gives 1 + 112 + 1 = 114; ColoursOfPair takes off the 1 and divides 113 by 8
      // to get 14 and 1 back.
      style.pair = static_cast<short>(1 + foreground * 8 + background);
      break;
    case ColourDepth::kEight: {
      const short slot =
          static_cast<short>(kBaseColour[foreground & 7] * 8 + kBaseColour[background]);
      // Colour 7 on 0 gives slot 56 and is shown by pair 0; black on black gives slot 0 and takes
      // the vacant 56.
      if (slot == kWhiteOnBlackSlot) {
        style.pair = 0;
      } else if (slot == 0) {
        style.pair = kWhiteOnBlackSlot;
      } else {
        style.pair = slot;
      }
      // The slot uses just the low three bits, so 12 and 4 share a pair and bold tells them apart.
      style.bold = foreground >= 8;
      break;
    }
    case ColourDepth::kNone: {
      const bool highlight = background == 7 || background == 4;
      style.reverse = highlight;
      style.underline = foreground == 6 || (background == 4 && foreground == 7);
      style.dim = foreground == 0 && !highlight;
      break;
    }
  }
  return style;
}

short HighestPair(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return kSixteenPairs;
    case ColourDepth::kEight:
      return kEightPairs;
    case ColourDepth::kNone:
      break;
  }
  return 0;
}

PairColours ColoursOfPair(short pair, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen: {
      if (pair < 1) break;
      const int index = pair - 1;
      return {CursesColour(index / 8), CursesColour(index % 8)};
    }
    case ColourDepth::kEight:
      if (pair == 0) return {kWhite, 0};
      // Must precede the division, which would make 56 white on black again.
      if (pair == kWhiteOnBlackSlot) return {0, 0};
      return {static_cast<short>(pair / 8), static_cast<short>(pair % 8)};
    case ColourDepth::kNone:
      break;
  }
  return {kWhite, 0};
}
