#include "app/print_command.h"

#include <variant>

#include "data/card_database.h"

PrintOutcome PrintMatches(const std::string& directory, const SearchCriteria& criteria,
                          EntryPrinter print, OutputStream& stream) {
  PrintOutcome outcome;
  auto opened = OpenCardDatabase(directory);
  if (auto* failure = std::get_if<CardFailure>(&opened)) {
    outcome.failure = std::move(*failure);
    return outcome;
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  Card card;
  for (std::int64_t c = 1; static_cast<double>(c) <= database.card_count; ++c) {
    if (auto failure = LoadNextCard(database, card, CardForm::kRaw)) {
      outcome.failure = std::move(failure);
      break;
    }
    MatchScan scan = StartMatchScan(card);
    while (const auto entry = NextMatch(scan, card, criteria)) {
      ++outcome.matches;
      print(stream.pending, *entry);
    }
    if (!WriteIfFull(stream)) break;
  }
  return outcome;
}
