// How wide the output is, for what fills a row (the --summary chart).
#pragma once

// The columns of the terminal that `descriptor` is (TIOCGWINSZ), or 80 when it is no
// terminal or tells no width.
int OutputColumns(int descriptor);
