// The program's title bar on row 25, drawn by the dialog screen and the results screen.
#pragma once

#include <string_view>

#include "starsift_version.h"

// The program's name and version, as the title bar shows it.
constexpr std::string_view kProgramTitle = "Starsift v" STARSIFT_VERSION;

// Draws row 25: the title centred, all 80 cells bright white on red. Leaves yellow on
// blue in force and the cursor at row 1, column 1.
void DrawTitleBar();
