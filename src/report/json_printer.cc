#include "report/json_printer.h"

#include <charconv>
#include <cmath>

#include "report/entry_layout.h"
#include "report/json_string.h"

namespace {

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void AppendEntryJson(std::string& out, const MatchEntry& entry) {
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
  out += "]}\n";
}
