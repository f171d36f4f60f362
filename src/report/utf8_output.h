// Code page 437 text written out as UTF-8, glyph for glyph (Cp437Glyph), so that no byte
// of a card file can reach the output as a control.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the byte is printable ASCII (0x20 to 0x7E), which is its own glyph; most of a
// card file is just that.
inline bool IsOwnGlyph(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// Appends the text as the UTF-8 of its glyphs.
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// At least the number of bytes AppendCp437AsUtf8 appends for the text, and exactly that
// for printable ASCII: a glyph takes at most three bytes.
std::size_t Utf8SizeBound(std::string_view text);
