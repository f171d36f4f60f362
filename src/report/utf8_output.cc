#include "report/utf8_output.h"

#include <cstdint>
#include <cstring>

#include "console/cp437.h"

namespace {

// Whether all eight bytes of a word are printable ASCII (0x20 to 0x7E).
inline bool AllOwnGlyphs(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const std::uint64_t below_blank = (word - kOnes * 0x20) & ~word;
  const std::uint64_t from_delete = (word + kOnes * 0x01) | word;  // 0x7F and up set the top bit
  return ((below_blank | from_delete) & kHighBits) == 0;
}

// The length of the run of printable ASCII at the start of the text.
std::size_t OwnGlyphRun(std::string_view text) {
  std::size_t run = 0;
  std::uint64_t word;
  while (text.size() - run >= 8 && (std::memcpy(&word, text.data() + run, 8), AllOwnGlyphs(word))) {
    run += 8;
  }
  while (run < text.size() && IsOwnGlyph(static_cast<unsigned char>(text[run]))) ++run;
  return run;
}

}  // namespace

void AppendCp437AsUtf8(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t run = i + OwnGlyphRun(text.substr(i));
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(text[run])));
    i = run + 1;
  }
}

std::size_t Utf8SizeBound(std::string_view text) {
  // Two bytes more for each byte that is not its own glyph. Most words are printable
  // ASCII throughout, passed over by the test AppendCp437AsUtf8 makes of them; the bytes
  // after the last whole word are tested as the word that ends the text.
  const auto others_in = [&text](std::size_t from, std::size_t to) {
    std::size_t others = 0;
    for (std::size_t k = from; k < to; ++k) {
      others += IsOwnGlyph(static_cast<unsigned char>(text[k])) ? 0 : 1;
    }
    return others;
  };
  if (text.size() < 8) return text.size() + 2 * others_in(0, text.size());
  std::size_t others = 0;
  std::uint64_t word;
  std::size_t i = 0;
  for (; text.size() - i >= 8; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (!AllOwnGlyphs(word)) others += others_in(i, i + 8);
  }
  std::memcpy(&word, text.data() + text.size() - 8, 8);
  if (!AllOwnGlyphs(word)) others += others_in(i, text.size());
  return text.size() + 2 * others;
}
