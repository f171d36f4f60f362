// Code page 437 text as a JSON string, for the printers that write JSON.
#pragma once

#include <string>
#include <string_view>

// Appends the text as a JSON string of the UTF-8 of its glyphs, quotes and backslashes
// escaped (the glyphs hold no controls, but any that came would be escaped too).
void AppendJsonString(std::string& out, std::string_view text);
