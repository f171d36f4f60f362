// The fixed frame of the results screen: caption on row 1, rule on row 2, title bar on 25.
#pragma once

#include <string_view>

// Clears the screen and draws the caption, the title bar and a cyan rule across row 2.
// Leaves yellow on blue in force and the cursor at row 3, column 1.
void DrawResultsHeader(std::string_view caption);
