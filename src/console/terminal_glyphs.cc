#include "console/terminal_glyphs.h"

#include <climits>
#include <cwchar>

namespace {

// Line-drawing letters for codes 0xB0-0xDF, all lines, shades and blocks. Double and
// mixed lines become the single line of the same shape.
constexpr char kLineDrawing[48] = {
    'h', 'a', 'a', 'x', 'u', 'u', 'u', 'k',  // 0xB0 ░▒▓│┤╡╢╖
    'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k',  // 0xB8 ╕╣║╗╝╜╛┐
    'm', 'v', 'w', 't', 'q', 'n', 't', 't',  // 0xC0 └┴┬├─┼╞╟
    'm', 'l', 'v', 'w', 't', 'q', 'n', 'v',  // 0xC8 ╚╔╩╦╠═╬╧
    'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n',  // 0xD0 ╨╤╥╙╘╒╓╫
    'n', 'j', 'l', '0', '0', '0', '0', '0',  // 0xD8 ╪┘┌█▄▌▐▀
};

// ASCII stand-ins for codes 0x00-0x1F: the pictures code page 437 shows for them.
constexpr char kLowStandIns[33] = " oo++++ooooo+ddo><|!PS-|^v><L-^v";

// ASCII stand-ins for 0x80-0xAF (accented letters and symbols) and 0xE0-0xFF (Greek
// letters and mathematical signs): the nearest plain letter or sign.
constexpr char kHighStandIns[49] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
constexpr char kTopStandIns[33] = "aBGpSsutFOOd8fen=+><||/~o..vn2# ";

}  // namespace

bool LocaleHasGlyph(char32_t glyph) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<std::size_t>(-1);
}

PlainGlyph PlainGlyphFor(unsigned char code) {
  if (code < 0x20) return {false, kLowStandIns[code]};
  if (code < 0x7F) return {false, static_cast<char>(code)};
  if (code == 0x7F) return {false, '^'};  // the house glyph
  if (code < 0xB0) return {false, kHighStandIns[code - 0x80]};
  if (code < 0xE0) return {true, kLineDrawing[code - 0xB0]};
  return {false, kTopStandIns[code - 0xE0]};
}
