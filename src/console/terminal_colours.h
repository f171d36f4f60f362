// How the sixteen PC text colours are shown on a curses terminal of a given depth.
//
// PC colour numbers order their bits blue-green-red with bit 3 for bright; curses
// numbers them red-green-blue, with 8-15 for the bright ones where a terminal has them.
#pragma once

enum class ColourDepth {
  kNone,     // no colour: attributes only
  kEight,    // 8 colours: bright foregrounds as bold over their base colour
  kSixteen,  // 16 or more colours: all 16 foregrounds as real colours
};

// The depth to use on a terminal with the given colour and pair counts (as curses
// reports COLORS and COLOR_PAIRS after start_color).
ColourDepth DepthFor(bool has_colours, int colours, int pairs);

// The curses colour number of a PC colour 0-15 on a 16-colour terminal.
short CursesColour(int pc_colour);

// How one cell is shown: a colour pair plus attributes.
struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;
  bool operator==(const CellStyle&) const = default;
};

// The style of a cell in PC colours foreground (0-15) on background (0-7). Without
// colour, the light grey and red backgrounds (fields, check boxes, buttons, title bar)
// are shown in reverse video, the brown hot-key letters and the button letters are
// underlined, and black on a dark background (shadows) is dim.
CellStyle StyleFor(int foreground, int background, ColourDepth depth);

// The pairs StyleFor uses at a depth are 1 to HighestPair(depth); pair 0 is the
// terminal's default pair, which the eight-colour depth declares as white on black.
short HighestPair(ColourDepth depth);

struct PairColours {
  short foreground;
  short background;
};

// The curses colours that a pair from 0 to HighestPair(depth) is set up with.
PairColours ColoursOfPair(short pair, ColourDepth depth);
