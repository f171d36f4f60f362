#include "report/json_string.h"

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
