// The program-wide records. Each is set by one module and only read by the others:
// the criteria and caption by rating/ (filled when the dialog is accepted), the flags,
// field texts and dialog origin by dialog/, the card titles and lines by data/.
#pragma once

#include <cstdint>
#include <vector>

#include "common/text.h"
#include "rating/search_criteria.h"

// Screen cell of the dialog's top-left corner; every dialog position is an offset from it.
struct DialogOrigin {
  int row = 0;
  int column = 0;
};

extern SearchCriteria g_search_criteria;
extern Text g_report_caption;

extern CriteriaFlags g_criteria_flags;
extern Text g_single_rating_text;
extern Text g_between_low_text;
extern Text g_between_high_text;
extern DialogOrigin g_dialog_origin;
extern int g_dialog_background;

// Card titles from "card.ovv"; entry i is the title of card i, counted from 1.
extern std::vector<Text> g_card_titles;
// The lines of the card being scanned; entry j is line j, counted from 1.
extern std::vector<Text> g_card_lines;

// Title of card c, or the empty text for a card that has none.
const Text& CardTitle(std::int64_t c);
// Line j of the card being scanned, or the empty text beyond the card's lines.
const Text& CardLine(std::int64_t j);

// Puts every record back to its state at program start (for tests).
void ResetProgramState();
