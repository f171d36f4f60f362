// Code page 437: the glyph of every byte a text can hold.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point shown for a code page 437 byte (0 is a blank).
char32_t Cp437Glyph(unsigned char code);

// A code page 437 text as UTF-8, glyph for glyph.
std::string Cp437ToUtf8(std::string_view text);
