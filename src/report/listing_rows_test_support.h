// Shared by the listing tests: the rows a listing shows, each as "<fg>/<bg> <text>".
#pragma once

#include <string>
#include <vector>

using Rows = std::vector<std::string>;

// The rows of one match entry of a card titled "Title" with the given body lines: an
// empty row, the title and its underline in cyan, then the body in yellow.
inline Rows Entry(const Rows& body) {
  Rows rows = {"", "3/1 Title", "3/1 -----"};
  for (const auto& line : body) rows.push_back("14/1 " + line);
  return rows;
}

inline Rows Join(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
