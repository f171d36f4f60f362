/*
 * Holds the one cell screen and reads it back as text or as colour runs. Drawing code changes it
 * through ScreenForDrawing, while readers get a const view. Rows and columns count from 1 for
 * callers; ScreenCell takes off the one for the array and leaves the range to the caller.
 */
#include "console/screen.h"

#include <cstdio>

namespace {

Screen g_screen;

}  // namespace

const Screen& CurrentScreen() {
  return g_screen;
}

Screen& ScreenForDrawing() {
  return g_screen;
}

const Cell& ScreenCell(int row, int column) {
  return CurrentScreen().cells[row - 1][column - 1];
}

void ResetScreen() {
  // Assigned in place, so references handed out earlier still refer to the screen.
  g_screen = Screen{};
}

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(ScreenCell(row, column).character));
  }
  return text;
}

std::string ColourRuns(int row, int first_column, int last_column) {
  std::string runs;
  int start = first_column;
  for (int column = first_column; column <= last_column; ++column) {
    const Cell& cell = ScreenCell(row, column);
    // The last column is tested first, so that column + 1 is not read beyond it, as at column 80.
    const bool run_ends = column == last_column ||
                          ScreenCell(row, column + 1).foreground != cell.foreground ||
                          ScreenCell(row, column + 1).background != cell.background ||
                          ScreenCell(row, column + 1).swapped != cell.swapped;
    if (!run_ends) continue;
    char piece[32];
    if (start == column) {
      std::snprintf(piece, sizeof piece, "%d: %d/%d", start, cell.foreground, cell.background);
    } else {
      std::snprintf(piece, sizeof piece, "%d-%d: %d/%d", start, column, cell.foreground,
                    cell.background);
    }
    if (!runs.empty()) runs += "; ";
    runs += piece;
    if (cell.swapped) runs += " swapped";
    start = column + 1;
  }
  return runs;
}
