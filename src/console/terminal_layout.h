// Where the 80 x 25 screen and the key hints stand on a terminal of a given size.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

// The fewest rows the program runs in: rows 1 to 24 hold everything but the title bar.
constexpr int kLeastTerminalRows = kScrollRows;

struct TerminalLayout {
  // Rows of the screen shown from the top of the terminal: all 25, or 24 without the
  // title bar; 0 when the screen does not fit and the size notice stands instead.
  int screen_rows = 0;
  // The terminal row (counted from 1) that shows the key hints, just below the screen;
  // 0 when there is none to spare.
  int hint_row = 0;
  bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout LayoutFor(int rows, int columns);

// The key hints (code page 437) as the terminal is sent them: UTF-8, glyph for glyph; or,
// where the terminal cannot show UTF-8, the middle dot as '|' and other codes through
// the same ASCII stand-ins as the screen's (box and block glyphs as '+').
std::string KeyHintLine(std::string_view hints, bool utf8);
