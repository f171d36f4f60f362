#include "report/results_header.h"

#include <string>

#include "common/program_state.h"
#include "common/rounding.h"
#include "console/console.h"

namespace {

constexpr unsigned char kRuleCharacter = 196;  // single horizontal line

}  // namespace

void DrawResultsHeader() {
  SetColours(14, 1);
  ClearScreen();
  MoveCursor(1, 1);
  PrintLine(g_report_caption);
  DrawTitleBar();
  MoveCursor(2, 1);
  SetColours(3, 1);
  PrintLine(std::string(80, static_cast<char>(kRuleCharacter)));
  SetColours(14, 1);
}

void DrawTitleBar() {
  MoveCursor(25, 1);
  SetColours(15, 4);
  // Round the start column, not the half length: 41 - 6.5 = 34.5 gives column 34.
  const auto start = RoundHalfEven(41.0 - static_cast<double>(kProgramTitle.size()) / 2);
  TabToColumn(static_cast<int>(start));
  PrintText(kProgramTitle);
  TabToColumn(80);
  PrintText(" ");
  MoveCursor(1, 1);
  SetColours(14, 1);
}
