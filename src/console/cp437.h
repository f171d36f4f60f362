// Code page 437: the glyph of every byte a text can hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point shown for a code page 437 byte (0 is a blank).
char32_t Cp437Glyph(unsigned char code);

// Appends a character in UTF-8 (every glyph is below U+10000, but other characters are
// shown in messages too).
void AppendUtf8(std::string& out, char32_t glyph);

// A code page 437 text as UTF-8, glyph for glyph.
std::string Cp437ToUtf8(std::string_view text);

// The code page 437 code whose glyph is `glyph`, or -1 when none is: the blank is 32 (not
// 0, which shows as one too).
int Cp437CodeOf(char32_t glyph);

// A character of a UTF-8 text that no code page 437 code shows.
struct MissingGlyph {
  std::size_t offset = 0;  // where its bytes begin in the text
  char32_t character = 0;  // U+FFFD for bytes that are not UTF-8
};

// Appends to `out` the code page 437 code of every character of the UTF-8 text, glyph for
// glyph, the reverse of Cp437ToUtf8; stops at the first character no code shows (or the
// first byte that is not UTF-8) and tells which.
std::optional<MissingGlyph> AppendUtf8AsCp437(std::string& out, std::string_view utf8);

// The offset of the first byte of the text that begins no well-formed UTF-8 sequence, or
// nothing when the whole text is UTF-8.
std::optional<std::size_t> FirstNonUtf8(std::string_view text);

// The code page 437 byte shown as `glyph`, the reverse of Cp437Glyph: ASCII as itself
// (the blank is 32, not 0), every other glyph as its code; nothing for a character the
// code page does not have.
std::optional<unsigned char> Cp437Code(char32_t glyph);
