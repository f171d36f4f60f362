/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8 text. One table gives the
 * glyph of each byte, and a second, sorted from it at compile time, serves the way back by binary
 * search. UTF-8 input passes through one strict decoder, which both the conversion to code page
 * 437 and the plain validity check use after skipping over ASCII quickly. Failures are reported as
 * values: -1, an empty optional, or the place of the offending bytes.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Code 0 shows as a blank; codes 1-31 and 127 as their pictures, never as controls.
constexpr char32_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// Every glyph but that of code 0 with its code, by glyph: each is the glyph of one code.
constexpr auto kCodesByGlyph = [] {
  std::array<std::pair<char32_t, unsigned char>, 255> codes{};
  // Code 0 is left out because it shares the blank glyph with code 32. That keeps the glyphs
  // distinct, and a search for the blank can only find 32.
  for (std::size_t code = 1; code < 256; ++code) {
    codes[code - 1] = {kGlyphs[code], static_cast<unsigned char>(code)};
  }
  // Pairs sort by glyph first, the order the binary search in Cp437CodeOf relies on.
  std::sort(codes.begin(), codes.end());
  return codes;
}();

// The character whose UTF-8 begins at text[at], and its length; U+FFFD and 1 for a byte
// that begins no well-formed sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
  constexpr std::pair<char32_t, std::size_t> kBad = {0xFFFD, 1};
  // The caller must pass an offset inside the text, since this byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t character;
  // The smallest character that needs a sequence of this length; a smaller result means an
  // overlong form.
  char32_t least;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes from 0xF5 up would exceed U+10FFFF,
  // so neither is accepted as a lead. Nor is a stray continuation byte, 0x80 to 0xBF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07, least = 0x10000;
  } else {
    return kBad;
  }
  // A sequence cut off by the end of the text is bad, and testing this first keeps the loop within
  // the text.
  if (text.size() - at < length) return kBad;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return kBad;
    // Each continuation byte adds six bits. For E2 98 BA the value goes from 0x2 to 0x98 to
    // 0x263A.
    character = (character << 6) | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0 80 to
  // the surrogate U+D800.
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return kBad;
  }
  return {character, length};
}

}  // namespace

char32_t Cp437Glyph(unsigned char code) {
  return kGlyphs[code];
}

// The thresholds are the first characters needing two, three and four bytes. U+00E9 becomes C3 A9:
// the lead carries the top bits, and each later byte six more under the mark 0x80.
void AppendUtf8(std::string& out, char32_t glyph) {
  if (glyph < 0x80) {
    out.push_back(static_cast<char>(glyph));
  } else if (glyph < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (glyph >> 6)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  } else if (glyph < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (glyph >> 12)));
    out.push_back(static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (glyph >> 18)));
    out.push_back(static_cast<char>(0x80 | ((glyph >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string utf8;
  // One byte per character is the least the result can take; glyphs outside ASCII need two or
  // three, so the string may still grow.
  utf8.reserve(text.size());
  for (char c : text) AppendUtf8(utf8, kGlyphs[static_cast<unsigned char>(c)]);
  return utf8;
}

int Cp437CodeOf(char32_t glyph) {
  // Printable ASCII needs no search. 0x7F is excluded because code 127 shows as U+2302, so U+007F
  // itself gives -1.
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<int>(glyph);
  // Paired with code 0, the key sorts before any entry with the same glyph, so the search lands on
  // that entry if there is one.
  const auto found = std::lower_bound(kCodesByGlyph.begin(), kCodesByGlyph.end(),
                                      std::pair<char32_t, unsigned char>{glyph, 0});
  if (found == kCodesByGlyph.end() || found->first != glyph) return -1;
  return found->second;
}

std::optional<MissingGlyph> AppendUtf8AsCp437(std::string& out, std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Runs of printable ASCII, most of any text, are their own codes.
    std::size_t run = at;
    while (run < utf8.size() && utf8[run] >= 0x20 && utf8[run] < 0x7F) ++run;
    out.append(utf8.data() + at, run - at);
    // Leaving here keeps DecodeUtf8 from being called at the end of the text.
    if (run == utf8.size()) break;
    const auto [character, length] = DecodeUtf8(utf8, run);
    const int code = character == 0xFFFD ? -1 : Cp437CodeOf(character);
    // Whatever was converted before this point stays in the output. Control characters stop the
    // conversion too: a line feed has no glyph in the table, so callers must take line ends out
    // first.
    if (code < 0) return MissingGlyph{run, character};
    out.push_back(static_cast<char>(code));
    at = run + length;
  }
  return std::nullopt;
}

std::optional<std::size_t> FirstNonUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // ASCII, eight bytes at a time.
    if (text.size() - at >= 8) {
      std::uint64_t eight;
      // Copying the bytes avoids an unaligned read. The mask tests the top bit of all eight, so
      // their order in the integer does not matter.
      std::memcpy(&eight, text.data() + at, sizeof eight);
      if ((eight & 0x8080808080808080) == 0) {
        at += 8;
        continue;
      }
    }
    const auto [character, length] = DecodeUtf8(text, at);
    // The length tells an error from a genuine U+FFFD, which is well formed and three bytes long.
    if (character == 0xFFFD && length == 1) return at;
    at += length;
  }
  return std::nullopt;
}

std::optional<unsigned char> Cp437Code(char32_t glyph) {
  // Unlike Cp437CodeOf, this passes control characters through: 10 gives 10 here but -1 there.
  if (glyph < 0x80) return static_cast<unsigned char>(glyph);
  const int code = Cp437CodeOf(glyph);
  if (code < 0) return std::nullopt;
  return static_cast<unsigned char>(code);
}
