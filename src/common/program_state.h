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

// Puts every record back to its state at program start (for tests).
void ResetProgramState();
