// The printer of --export: every card whole, one JSON object per card, one per line.
#pragma once

#include <string>

#include "data/card_database.h"

// Appends {"card":N,"title":"...","lines":["...",...]} and "\n": every line of the card
// exactly as read, block openers and "Rating: " lines among them, as the UTF-8 of their
// glyphs.
void AppendCardJson(std::string& out, const Card& card);
