/*
 * Appends one card's JSON piece by piece to out, leaving the quoting of texts to AppendJsonString.
 */
#include "report/card_json_printer.h"

#include "report/json_string.h"

void AppendCardJson(std::string& out, const Card& card) {
  out += "{\"card\":";
  out += std::to_string(card.number);
  out += ",\"title\":";
  AppendJsonString(out, card.title);
  out += ",\"lines\":[";
  bool first = true;
  for (const std::string_view line : card.lines) {
    // The comma precedes every line but the first, so an empty card gives [].
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, line);
  }
  out += "]}\n";
}
