// Where the next card of a collection begins, for telling the place of its lines.
#pragma once

#include <cstdint>

#include "data/card_database.h"

// The line of its card-text file that holds the next card's count line: line 1 when the
// card is the first of the next file. Card line j is then line NextCardLine + j of the
// file, as long as the card's lines end in CR LF (as --check counts lines).
inline std::int64_t NextCardLine(const CardDatabase& database) {
  return database.cards_read + 1 > database.last_card_of_file ? 1 : database.texts.line_number;
}
