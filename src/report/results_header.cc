/*
 * Repaints the results screen from blank, ending with the cursor below the rule.
 */
#include "report/results_header.h"

#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/title_bar.h"

namespace {

constexpr unsigned char kRuleCharacter = 196;  // single horizontal line

}  // namespace

void DrawResultsHeader(std::string_view caption) {
  // Set before the clear, so that the blank rows take these colours.
  SetColours(kBaseColours);
  ClearScreen();
  MoveCursor(1, 1);
  PrintLine(caption);
  DrawTitleBar();
  MoveCursor(2, 1);
  SetColours(kRuleColours);
  PrintLine(std::string(kScreenColumns, static_cast<char>(kRuleCharacter)));
  SetColours(kBaseColours);
}
