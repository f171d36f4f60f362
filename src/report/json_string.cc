/*
 * Appends code page 437 text and floats to a string as JSON values. Bytes that can go out
 * unchanged are copied in runs; the byte that ends a run is turned into its glyph, then escaped or
 * encoded as UTF-8.
 */
#include "report/json_string.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"
#include "report/utf8_output.h"

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && IsOwnGlyph(static_cast<unsigned char>(text[run])) &&
           text[run] != '"' && text[run] != '\\') {
      ++run;
    }
    out.append(text.data() + i, run - i);
    // Without this stop, a text that ends in a plain run would be read one past its end.
    if (run == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[run]);
    const char32_t glyph = Cp437Glyph(byte);
    if (glyph == '"' || glyph == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(glyph));
    } else if (glyph < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(glyph));
      out += escape;
    } else {
      AppendUtf8(out, glyph);
    }
    i = run + 1;
  }
  out.push_back('"');
}

// A glyph takes at most three bytes, or two as an escape; no glyph is below the blank, so
// no \u escape comes.
std::size_t JsonStringSizeBound(std::string_view text) {
  std::size_t bound = Utf8SizeBound(text) + 2;
  for (const char c : text) bound += c == '"' || c == '\\' ? 1 : 0;
  return bound;
}

void AppendJsonNumber(std::string& out, float value) {
  // JSON has no form for infinity or NaN, which to_chars would write as inf or nan.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  // to_chars writes no terminating NUL, so the append ends at result.ptr: 2.5 gives three
  // characters.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}
