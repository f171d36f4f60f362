/*
 * Keeps a text screen in memory and passes keys, tones and waits on to the backend. Printing goes
 * through PutCharacter and LineEnd, which share the cursor, the colours in force and the pending
 * flag; row saving and overdrawing touch the cells alone. Drawing changes only memory: the backend
 * is handed the screen when the program waits for a key, pauses, services the console or ends.
 */
#include "console/console.h"

#include <algorithm>

#include "console/console_backend.h"
#include "console/screen.h"

namespace {

void LineEnd() {
  Screen& screen = ScreenForDrawing();
  screen.pending = false;
  screen.column = 1;
  // Row 25 fails this test as row 24 does, so a line end there scrolls too and pulls the cursor up
  // to row 24.
  if (screen.row < kScrollRows) {
    ++screen.row;
    return;
  }
  // Going from the top down, each row is copied before it is overwritten. Row 25 is neither read
  // nor written.
  for (int row = 1; row < kScrollRows; ++row) {
    std::copy(screen.cells[row], screen.cells[row] + kScreenColumns, screen.cells[row - 1]);
  }
  const Cell blank{' ', static_cast<std::uint8_t>(screen.foreground),
                   static_cast<std::uint8_t>(screen.background)};
  std::fill(screen.cells[kScrollRows - 1], screen.cells[kScrollRows - 1] + kScreenColumns, blank);
  screen.row = kScrollRows;
}

// Filling column 80 only sets pending and leaves the cursor there; the line end waits for the next
// character. Without this delay, writing the last cell of row 24 or 25 would scroll at once.
void PutCharacter(unsigned char character) {
  Screen& screen = ScreenForDrawing();
  if (screen.pending) LineEnd();
  screen.cells[screen.row - 1][screen.column - 1] =
      Cell{character, static_cast<std::uint8_t>(screen.foreground),
           static_cast<std::uint8_t>(screen.background)};
  if (screen.column == kScreenColumns) {
    screen.pending = true;
  } else {
    ++screen.column;
  }
}

}  // namespace

void OpenConsole() {
  BackendOpen();
}

void SetColours(int foreground, int background) {
  Screen& screen = ScreenForDrawing();
  screen.foreground = foreground & 15;
  screen.background = background & 7;
}

void SetColours(Colours colours) {
  SetColours(colours.foreground, colours.background);
}

void ClearScreen() {
  Screen& screen = ScreenForDrawing();
  const Cell blank{' ', static_cast<std::uint8_t>(screen.foreground),
                   static_cast<std::uint8_t>(screen.background)};
  for (auto& row : screen.cells) std::fill(row, row + kScreenColumns, blank);
  screen.row = 1;
  screen.column = 1;
  screen.pending = false;
}

void MoveCursor(int row, int column) {
  Screen& screen = ScreenForDrawing();
  screen.row = std::clamp(row, 1, kScreenRows);
  screen.column = std::clamp(column, 1, kScreenColumns);
  screen.pending = false;
}

void PrintText(std::string_view text) {
  // Each byte becomes a cell, control codes included: a 10 or 13 in the text does not move the
  // cursor to another line.
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void PrintLine(std::string_view text) {
  PrintText(text);
  LineEnd();
}

void TabToColumn(int column) {
  Screen& screen = ScreenForDrawing();
  column = std::clamp(column, 1, kScreenColumns);
  // A pending cursor counts as column 81, so even a tab to column 80 starts a new line after a
  // full row.
  const int current = screen.pending ? kScreenColumns + 1 : screen.column;
  if (current > column) LineEnd();
  while (screen.column < column) PutCharacter(' ');
}

RowCells SaveRow(int row) {
  const Screen& screen = CurrentScreen();
  RowCells cells;
  const int index = std::clamp(row, 1, kScreenRows) - 1;
  std::copy(screen.cells[index], screen.cells[index] + kScreenColumns, cells.begin());
  return cells;
}

void RestoreRow(int row, const RowCells& cells) {
  Screen& screen = ScreenForDrawing();
  std::copy(cells.begin(), cells.end(), screen.cells[std::clamp(row, 1, kScreenRows) - 1]);
}

void DrawOverRow(int row, std::string_view text, Colours colours) {
  Cell* cells = ScreenForDrawing().cells[std::clamp(row, 1, kScreenRows) - 1];
  for (int column = 0; column < kScreenColumns; ++column) {
    const auto index = static_cast<std::size_t>(column);
    const char character = index < text.size() ? text[index] : ' ';
    // Building a whole new cell also drops a swapped mark left by SwapCellColours.
    cells[column] = Cell{static_cast<std::uint8_t>(character),
                         static_cast<std::uint8_t>(colours.foreground & 15),
                         static_cast<std::uint8_t>(colours.background & 7)};
  }
}

void SwapCellColours(int row, int first_column, int last_column) {
  Cell* cells = ScreenForDrawing().cells[std::clamp(row, 1, kScreenRows) - 1];
  first_column = std::max(first_column, 1);
  last_column = std::min(last_column, kScreenColumns);
  for (int column = first_column; column <= last_column; ++column) {
    // Setting a mark instead of exchanging the two colours means that overlapping calls do not
    // undo each other.
    cells[column - 1].swapped = true;
  }
}

int CursorRow() {
  Screen& screen = ScreenForDrawing();
  if (!screen.pending) return screen.row;
  // From row 24 or 25 the next character scrolls first and lands on row 24.
  return screen.row < kScrollRows ? screen.row + 1 : kScrollRows;
}

std::string WaitKey() {
  BackendShow(CurrentScreen());
  return BackendWaitKey();
}

void ShowKeyHints(std::string_view hints) {
  ScreenForDrawing().key_hints = hints;
}

void DiscardTypedKeys() {
  BackendDiscardKeys();
}

std::string ExtendedKey(int scan_code) {
  // The zero is added by count, because a string built from a literal would stop at it. Scan code
  // 72 gives the bytes 0 and 'H'.
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scan_code));
  return key;
}

void Tone(float frequency, float ticks) {
  BackendTone(frequency, ticks);
}

void RefusalTone() {
  Tone(1000, 0.5f);
}

void Pause(int milliseconds) {
  BackendShow(CurrentScreen());
  BackendPause(milliseconds);
}

void ServiceConsole() {
  BackendService(CurrentScreen());
}

void EndProgram(int status, std::string_view farewell) {
  // The last drawing is shown first, since BackendEnd does not return.
  BackendShow(CurrentScreen());
  BackendEnd(status, farewell);
}
