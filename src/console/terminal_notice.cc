/*
 * Composes the notice for a terminal that is too small and wraps text to a width. Lengths are
 * counted in characters, not bytes, by recognising the first byte of each UTF-8 sequence, so a
 * multiplication sign of two bytes takes one place.
 */
#include "console/terminal_notice.h"

#include <cstddef>

#include "console/screen.h"
#include "console/terminal_layout.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. In C3 97, the multiplication sign, C3 counts
// and 97 does not.
bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text) count += StartsCharacter(byte) ? 1 : 0;
  return count;
}

// The byte length of the first `count` characters of the text.
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  // Stops at the first byte of the character after the wanted ones, so no sequence is split: two
  // characters of "×××" give 4 bytes.
  for (std::size_t seen = 0; bytes < text.size(); ++bytes) {
    if (StartsCharacter(text[bytes]) && seen++ == count) break;
  }
  return bytes;
}

}  // namespace

std::string SizeNotice(int columns, int rows, bool utf8) {
  const std::string times = utf8 ? " \u00D7 " : " x ";
  return "Starsift needs a terminal of at least " + std::to_string(kScreenColumns) + times +
         std::to_string(kLeastTerminalRows) + "; this one is " + std::to_string(columns) + times +
         std::to_string(rows) + ". Enlarge the window, or press Ctrl-C to leave.";
}

std::vector<std::string> WrapWords(std::string_view text, int width, int max_lines) {
  std::vector<std::string> lines;
  if (width < 1 || max_lines < 1) return lines;
  const auto limit = static_cast<std::size_t>(width);
  const auto most = static_cast<std::size_t>(max_lines);
  std::string line;
  std::size_t line_length = 0;
  std::size_t start = 0;
  while (lines.size() < most) {
    start = text.find_first_not_of(' ', start);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    const std::size_t word_length = CharacterCount(word);
    // The 1 is the blank between the words. The full line is stored and start stays put, so the
    // same word comes round again with an empty line, unless max_lines is reached.
    if (line_length > 0 && line_length + 1 + word_length > limit) {
      lines.push_back(line);
      line.clear();
      line_length = 0;
      continue;
    }
    if (word_length > limit) {
      // Longer than any line (the line is empty here): cut it and go on with the rest.
      const std::size_t cut = PrefixBytes(word, limit);
      lines.emplace_back(word.substr(0, cut));
      // The rest counts as a new word in the next round: "abcdefgh" at width 3 gives "abc", "def"
      // and "gh". A width of at least 1 means each cut moves forward.
      start += cut;
      continue;
    }
    if (line_length > 0) {
      line += ' ';
      ++line_length;
    }
    line += word;
    line_length += word_length;
    start = end;
  }
  // The loop stores a line only when the next word does not fit, so the last one is still waiting
  // here.
  if (line_length > 0 && lines.size() < most) lines.push_back(line);
  return lines;
}
