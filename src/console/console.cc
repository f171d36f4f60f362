#include "console/console.h"

#include <algorithm>

#include "console/console_backend.h"
#include "console/screen.h"

namespace {

void LineEnd() {
  g_screen.pending = false;
  g_screen.column = 1;
  if (g_screen.row < kScrollRows) {
    ++g_screen.row;
    return;
  }
  for (int row = 1; row < kScrollRows; ++row) {
    std::copy(g_screen.cells[row], g_screen.cells[row] + kScreenColumns, g_screen.cells[row - 1]);
  }
  const Cell blank{' ', static_cast<std::uint8_t>(g_screen.foreground),
                   static_cast<std::uint8_t>(g_screen.background)};
  std::fill(g_screen.cells[kScrollRows - 1], g_screen.cells[kScrollRows - 1] + kScreenColumns,
            blank);
  g_screen.row = kScrollRows;
}

void PutCharacter(unsigned char character) {
  if (g_screen.pending) LineEnd();
  g_screen.cells[g_screen.row - 1][g_screen.column - 1] =
      Cell{character, static_cast<std::uint8_t>(g_screen.foreground),
           static_cast<std::uint8_t>(g_screen.background)};
  if (g_screen.column == kScreenColumns) {
    g_screen.pending = true;
  } else {
    ++g_screen.column;
  }
}

}  // namespace

void OpenConsole() {
  BackendOpen();
}

void SetColours(int foreground, int background) {
  g_screen.foreground = foreground & 15;
  g_screen.background = background & 7;
}

void SetColours(Colours colours) {
  SetColours(colours.foreground, colours.background);
}

void ClearScreen() {
  const Cell blank{' ', static_cast<std::uint8_t>(g_screen.foreground),
                   static_cast<std::uint8_t>(g_screen.background)};
  for (auto& row : g_screen.cells) std::fill(row, row + kScreenColumns, blank);
  g_screen.row = 1;
  g_screen.column = 1;
  g_screen.pending = false;
}

void MoveCursor(int row, int column) {
  g_screen.row = std::clamp(row, 1, kScreenRows);
  g_screen.column = std::clamp(column, 1, kScreenColumns);
  g_screen.pending = false;
}

void PrintText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void PrintLine(std::string_view text) {
  PrintText(text);
  LineEnd();
}

void TabToColumn(int column) {
  column = std::clamp(column, 1, kScreenColumns);
  const int current = g_screen.pending ? kScreenColumns + 1 : g_screen.column;
  if (current > column) LineEnd();
  while (g_screen.column < column) PutCharacter(' ');
}

int CursorRow() {
  if (!g_screen.pending) return g_screen.row;
  return g_screen.row < kScrollRows ? g_screen.row + 1 : kScrollRows;
}

std::string WaitKey() {
  BackendShow(g_screen);
  return BackendWaitKey();
}

void DiscardTypedKeys() {
  BackendDiscardKeys();
}

std::string ExtendedKey(int scan_code) {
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
  BackendShow(g_screen);
  BackendPause(milliseconds);
}

void EndProgram(int status) {
  BackendShow(g_screen);
  BackendEnd(status);
}
