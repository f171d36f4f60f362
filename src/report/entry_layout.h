// How every printer lays out an entry: a blank line, the card's title, its underline of
// "-", then the block's body lines that are not empty, in body order (the rating line
// among them in its place).
#pragma once

#include <string_view>

// The title's underline: one "-" per character of it.
std::string_view Underline(std::string_view title);

// Whether a body line is listed: every one that is not empty.
inline bool IsListedLine(std::string_view body_line) {
  return !body_line.empty();
}
