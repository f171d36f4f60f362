/*
 * Writes an entry as one JSON object on a line of its own and bounds its size beforehand. The
 * bound repeats the member names, punctuation and choice of lines that the writer uses, so a
 * change to one needs the same change in the other.
 */
#include "report/json_printer.h"

#include "report/entry_layout.h"
#include "report/json_string.h"

std::size_t EntryJsonSizeBound(const MatchEntry& entry, const EntryPlace& place) {
  // The member names and punctuation, and numbers of at most 20 characters each.
  constexpr std::size_t kFixed =
      sizeof "{\"card\":,\"title\":,\"rating\":,\"stars\":,\"lines\":[]" +
      sizeof ",\"file\":,\"line\":}\n" + 3 * 20;
  std::size_t bound = kFixed + JsonStringSizeBound(entry.title) +
                      JsonStringSizeBound(entry.rating) + JsonStringSizeBound(place.file);
  for (const std::string_view line : entry.body) {
    // The 1 is for a comma, counted for the first line too, which has none.
    if (IsListedLine(line)) bound += JsonStringSizeBound(line) + 1;
  }
  return bound;
}

// Adds to whatever `out` already holds, so entries can follow one another in one string.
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
    // Skipped before the comma is written, so an empty line leaves no gap in the array.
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
