#include "report/results_header.h"

#include <string>

#include "common/rounding.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/screen.h"

namespace {

constexpr unsigned char kRuleCharacter = 196;  // single horizontal line

}  // namespace

void DrawResultsHeader(std::string_view caption) {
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

void DrawTitleBar() {
  MoveCursor(kScreenRows, 1);
  SetColours(kTitleBarColours);
  // Round the start column, not the half length: 41 - 6.5 = 34.5 gives column 34.
  const auto start =
      RoundHalfEven((kScreenColumns / 2 + 1) - static_cast<double>(kProgramTitle.size()) / 2);
  TabToColumn(static_cast<int>(start));
  PrintText(kProgramTitle);
  TabToColumn(kScreenColumns);
  PrintText(" ");
  MoveCursor(1, 1);
  SetColours(kBaseColours);
}
