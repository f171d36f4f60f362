#include "report/json_printer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"
#include "report/entry_layout.h"
#include "report/utf8_output.h"

// The glyphs hold no controls, but the escape is there for any that would come.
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

namespace {

// At least the bytes AppendJsonString appends: a glyph takes at most three bytes, or two
// as an escape; no glyph is below the blank, so no \u escape comes.
std::size_t JsonStringSizeBound(std::string_view text) {
  std::size_t bound = Utf8SizeBound(text) + 2;
  for (const char c : text) bound += c == '"' || c == '\\' ? 1 : 0;
  return bound;
}

}  // namespace

std::size_t EntryJsonSizeBound(const MatchEntry& entry, const EntryPlace& place) {
  // The member names and punctuation, and numbers of at most 20 characters each.
  constexpr std::size_t kFixed =
      sizeof "{\"card\":,\"title\":,\"rating\":,\"stars\":,\"lines\":[]" +
      sizeof ",\"file\":,\"line\":}\n" + 3 * 20;
  std::size_t bound = kFixed + JsonStringSizeBound(entry.title) +
                      JsonStringSizeBound(entry.rating) + JsonStringSizeBound(place.file);
  for (const std::string_view line : entry.body) {
    if (IsListedLine(line)) bound += JsonStringSizeBound(line) + 1;
  }
  return bound;
}

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendEntryJson(std::string& out, const MatchEntry& entry, const EntryPlace& place) {
  out += "{\"card\":";
  out += std::to_string(entry.card_number);
  out += ",\"title\":";
  AppendJsonString(out, entry.title);
  out += ",\"rating\":";
  AppendJsonString(out, entry.rating);
  out += ",\"stars\":";
  AppendJsonNumber(out, entry.stars);
  out += ",\"lines\":[";
  bool first = true;
  for (const std::string_view line : entry.body) {
    if (!IsListedLine(line)) continue;
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, line);
  }
  out += "],\"file\":";
  AppendJsonString(out, place.file);
  out += ",\"line\":";
  out += std::to_string(place.line);
  out += "}\n";
}
