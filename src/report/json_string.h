// Code page 437 text as a JSON string, for the printers that write JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the text as a JSON string of the UTF-8 of its glyphs, quotes and backslashes
// escaped (the glyphs hold no controls, but any that came would be escaped too).
void AppendJsonString(std::string& out, std::string_view text);

// At least the number of bytes AppendJsonString appends for the text.
std::size_t JsonStringSizeBound(std::string_view text);

// A number as JSON writes it, the shortest that reads back as it; null when not finite.
void AppendJsonNumber(std::string& out, float value);
