// A cell of the screen by row and column, and the cell an offset away from it.
#pragma once

struct CellPosition {
  int row = 0;     // 1-25
  int column = 0;  // 1-80
  bool operator==(const CellPosition&) const = default;
};

// The cell `rows` below and `columns` right of `from`.
constexpr CellPosition Offset(CellPosition from, int rows, int columns) {
  return CellPosition{from.row + rows, from.column + columns};
}
