// Code page 437 glyphs in the terminal's locale, which may lack many of them.
#pragma once

// Whether the character set of the current locale (LC_CTYPE) has the glyph, a Unicode
// code point. Such glyphs are drawn as they are; the others as a PlainGlyph.
bool LocaleHasGlyph(char32_t glyph);

// How a terminal shows a code page 437 byte whose glyph its locale lacks: box lines
// (single and double alike), shades and blocks through the terminal's line-drawing set,
// everything else as a plain ASCII stand-in. For the line-drawing set, `character` is the letter
// that names the glyph there (the index into curses' acs_map, as NCURSES_ACS takes it: 'q' is the
// horizontal line, 'x' the vertical, 'l' 'k' 'm' 'j' the corners, 'a' 'h' the shades,
// '0' the block); otherwise it is a printable ASCII character.
struct PlainGlyph {
  bool line_drawing;
  char character;
  bool operator==(const PlainGlyph&) const = default;
};

PlainGlyph PlainGlyphFor(unsigned char code);
