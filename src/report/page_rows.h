// Where the lines of a results page stand. Each listed line begins at column 1 of the
// row after the one before and takes a row for every 80 characters begun, at least one;
// the page ends with the line that reaches row 23. Rows are counted here as if the screen
// never scrolled: a last line that runs on past row 24 scrolls rows 1 to 24 up, so the
// listing rows 3 to 22 then show the rows counted 3 + s to 22 + s (s = PageScroll).
#pragma once

#include <cstddef>

// The rows that hold the listing of a page, and the status row below them.
constexpr int kFirstListingRow = 3;
constexpr int kLastListingRow = 22;
// The first row the listing must not end on: reaching it ends the page.
constexpr int kPageEndRow = 23;
constexpr int kStatusRow = 24;

// The rows a listed line of `length` characters takes.
constexpr int LineRows(std::size_t length) {
  return length <= 80 ? 1 : static_cast<int>((length + 79) / 80);
}

// The row counted after the page's last line; how many rows the screen scrolled by then.
constexpr int PageScroll(int row_after_page) {
  return row_after_page > 24 ? row_after_page - 24 : 0;
}
