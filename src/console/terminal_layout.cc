/*
 * Decides how many screen rows a terminal shows and which row is left for the key hints, and turns
 * the hints into text that terminal can show.
 */
#include "console/terminal_layout.h"

#include "console/cp437.h"
#include "console/terminal_glyphs.h"

namespace {

constexpr unsigned char kMiddleDot = 0xFA;

}  // namespace

TerminalLayout LayoutFor(int rows, int columns) {
  if (columns < kScreenColumns || rows < kLeastTerminalRows) return {};
  if (rows <= kScreenRows) return {rows, 0};
  return {kScreenRows, kScreenRows + 1};
}

std::string KeyHintLine(std::string_view hints, bool utf8) {
  if (utf8) return Cp437ToUtf8(hints);
  std::string line;
  for (char byte : hints) {
    const auto code = static_cast<unsigned char>(byte);
    // Caught before the table, which would give a '.' for it.
    if (code == kMiddleDot) {
      line.push_back('|');
      continue;
    }
    const PlainGlyph glyph = PlainGlyphFor(code);
    // Printed as text, the letter for a horizontal line would read 'q'.
    line.push_back(glyph.line_drawing ? '+' : glyph.character);
  }
  return line;
}
