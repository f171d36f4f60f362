// The 80 x 25 cell screen that the program draws on: the single truth about what is
// shown. Backends only copy it to a terminal (or to a test).
#pragma once

#include <cstdint>
#include <string>

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Rows 1 to kScrollRows scroll on a line end; the last row never moves.
constexpr int kScrollRows = 24;

struct Cell {
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t foreground = 7;   // 0-15, PC palette order
  std::uint8_t background = 0;   // 0-7
  // Shown with the foreground and background exchanged (a found text on the listing);
  // writing the cell again ends it.
  bool swapped = false;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  Cell cells[kScreenRows][kScreenColumns];
  int row = 1;           // 1-25
  int column = 1;        // 1-80
  bool pending = false;  // column 80 written: the next character or line end goes to the next row
  int foreground = 7;
  int background = 0;
  // The keys of the moment, in code page 437 (0xFA, the middle dot, between groups): shown
  // on the row below the screen where the terminal has one; empty for none.
  std::string key_hints;
};

// The one screen of the program, as drawn so far: what backends show and tests read.
const Screen& CurrentScreen();

// The same screen, for the drawing operations of console.cc to change.
Screen& ScreenForDrawing();

// Cell at row 1-25, column 1-80.
const Cell& ScreenCell(int row, int column);

// Back to the power-on state: blank light grey on black, cursor at the top left, no key
// hints.
void ResetScreen();

// The 80 character codes of a row, as bytes.
std::string RowText(int row);

// The colours of a row as runs, such as "1-14: 14/1; 15-16: 0/1; 17-65: 15/3"; a run of
// swapped cells ends in " swapped", as in "5-7: 14/1 swapped".
std::string ColourRuns(int row, int first_column = 1, int last_column = kScreenColumns);
