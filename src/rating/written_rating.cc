#include "rating/written_rating.h"

#include <cstddef>

bool ReadsAsWritten(std::string_view text) {
  // The scan asks this of every rating line: a few steps over the bytes, no call.
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = n > 0 && p[0] == '-' ? 1 : 0;
  const std::size_t first_star = i;
  while (i < n && p[i] == '*') ++i;
  const std::size_t rest = n - i;
  if (rest == 0) return i > first_star;  // "-" alone reads as DUD
  if (rest == 3 && i == 0 && p[0] == 'D') return p[1] == 'U' && p[2] == 'D';
  // A fraction, "1/4", "1/2" or "3/4", with its blank in front or without it.
  if (rest == 4) {
    if (p[i] != ' ') return false;
    ++i;
  } else if (rest != 3) {
    return false;
  }
  return p[i + 1] == '/' && ((p[i] == '1' && (p[i + 2] == '2' || p[i + 2] == '4')) ||
                             (p[i] == '3' && p[i + 2] == '4'));
}
