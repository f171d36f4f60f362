// The notice shown in place of the screen while the terminal is too small for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "Starsift needs a terminal of at least 80 × 24; this one is W × H. Enlarge the window,
// or press Ctrl-C to leave.", as UTF-8, with "x" for the multiplication sign where the
// terminal cannot show it.
std::string SizeNotice(int columns, int rows, bool utf8);

// The text broken at blanks into lines of at most `width` characters (UTF-8 sequences
// count as one character); a word longer than a line is cut. Never more than
// `max_lines` lines; no line when width or max_lines is below 1.
std::vector<std::string> WrapWords(std::string_view text, int width, int max_lines);
