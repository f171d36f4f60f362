// Code page 437: the glyph of every byte a text can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Unicode code point shown for a code page 437 byte (0 is a blank).
char32_t Cp437Glyph(unsigned char code);

// Appends a glyph (a code point below 0x10000, as every glyph is) in UTF-8.
void AppendUtf8(std::string& out, char32_t glyph);

// A code page 437 text as UTF-8, glyph for glyph.
std::string Cp437ToUtf8(std::string_view text);

// The code page 437 byte shown as `glyph`, the reverse of Cp437Glyph: ASCII as itself
// (the blank is 32, not 0), every other glyph as its code; nothing for a character the
// code page does not have.
std::optional<unsigned char> Cp437Code(char32_t glyph);
