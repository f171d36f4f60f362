/*
 * Streams a card collection out as JSON, reusing one Card so that memory does not grow with the
 * number of cards. The last, partly filled block stays in stream.pending for the caller to write.
 */
#include "app/export_command.h"

#include <variant>

#include "data/card_database.h"
#include "report/card_json_printer.h"

ExportOutcome ExportCollection(const std::string& directory, OutputStream& stream) {
  ExportOutcome outcome;
  auto opened = OpenCardDatabase(directory);
  if (auto* failure = std::get_if<CardFailure>(&opened)) {
    outcome.failure = std::move(*failure);
    return outcome;
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  while (HasNextCard(database)) {
    if (auto failure = LoadNextCard(database, card)) {
      outcome.failure = std::move(failure);
      break;
    }
    ++outcome.cards;
    AppendCardJson(stream.pending, card);
    // A failed write ends the loop with outcome.failure still empty, and the card just appended is
    // already counted.
    if (!WriteIfFull(stream)) break;
  }
  return outcome;
}
