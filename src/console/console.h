// The console: text screen, keyboard and tone. Drawing operations act on the cell
// screen (screen.h); the backend linked into the program shows it and reads keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/screen.h"

// Opens the backend. Call once before anything is drawn.
void OpenConsole();

// Colours for later output: foreground 0-15, background 0-7.
void SetColours(int foreground, int background);
void SetColours(Colours colours);

// All 25 rows blank in the current colours; cursor to row 1, column 1.
void ClearScreen();

// Moves the cursor only (row 1-25, column 1-80; values outside are clamped).
void MoveCursor(int row, int column);

// Writes at the cursor in the current colours. Past column 80 the text goes on at
// column 1 of the next row through a line end.
void PrintText(std::string_view text);

// PrintText, then a line end. A line end from row 24 or 25 scrolls rows 1-24 up one row
// (row 24 comes up blank in the current colours) and leaves the cursor on row 24.
void PrintLine(std::string_view text);

// Writes blanks up to the given column; a line end first if the cursor is already past it.
void TabToColumn(int column);

// The cells of one row, kept while something is drawn over it for a while.
using RowCells = std::array<Cell, kScreenColumns>;

// A copy of the cells of a row (1-25).
RowCells SaveRow(int row);

// Puts cells saved before back on a row. The cursor and the colours in force stay.
void RestoreRow(int row, const RowCells& cells);

// Writes the first 80 characters of the text over a row from column 1 in the colours,
// and blanks after it up to column 80. Never scrolls; the cursor and the colours in
// force stay as they are.
void DrawOverRow(int row, std::string_view text, Colours colours);

// Shows the cells of a row from first_column to last_column with their foreground and
// background exchanged, until they are written again.
void SwapCellColours(int row, int first_column, int last_column);

// The cursor's row; in the pending state after column 80, the row the next character goes to.
int CursorRow();

// Shows what changed on the screen, then sleeps until a key is typed and returns the
// oldest one: one character (Enter 13, Backspace 8, letters as typed, a character typed
// in the locale's encoding as its code page 437 code when it has one of 128 or more) or,
// for an extended key, two characters: 0 and the PC scan code. A stop request (Ctrl-C,
// SIGTERM, SIGHUP, a lost terminal) ends the program from inside the wait.
std::string WaitKey();

// Names the keys that the next waits answer to, such as "o  OK \xFA c Esc  Cancel" (code
// page 437; 0xFA is the middle dot), or none for an empty text. They are no part of the
// 80 x 25 screen: a terminal with a row to spare below it shows them there (the first 80
// characters), others not. Shown with the screen, at the next wait; ClearScreen leaves them.
void ShowKeyHints(std::string_view hints);

// Throws away the keys typed and not yet read.
void DiscardTypedKeys();

// The two-character key text of an extended key: 0 and its PC scan code.
std::string ExtendedKey(int scan_code);

// Sounds the tone of a refused key (the program only uses 1000 Hz for 0.5 clock ticks).
void Tone(float frequency, float ticks);

// The refusal: one short tone of 1000 Hz for half a clock tick.
void RefusalTone();

// Shows the screen and waits the given time, keeping the keys typed meanwhile.
void Pause(int milliseconds);

// Called often during long work such as reading files: acts on a pending stop request at
// once (terminal restored, the program ends with 128 + the signal) and, when at least
// 100 ms have passed since the screen last reached the terminal, shows what changed
// (only the changed cells); also handles a pending resize. Cheap when nothing is due.
void ServiceConsole();

// Restores the terminal and ends the program with the given exit status; the screen's
// content is left as it is. Once the terminal is restored the farewell, if any, and a
// line end go to standard error.
[[noreturn]] void EndProgram(int status = 0, std::string_view farewell = {});
