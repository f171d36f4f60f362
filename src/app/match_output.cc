#include "app/match_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/cp437.h"
#include "report/screen_printer.h"

namespace {

// Printable ASCII is its own glyph, and most of a card file is just that.
inline bool IsOwnGlyph(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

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

// A JSON string of the glyphs of a code page 437 text. The glyphs hold no controls, but
// the escape is there for any that would come.
void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && IsOwnGlyph(static_cast<unsigned char>(text[run])) &&
           text[run] != '"' && text[run] != '\\') {
      ++run;
    }
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[run]);
    const char32_t glyph = Cp437Glyph(byte);
    if (glyph == '"' || glyph == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(glyph));
    } else if (glyph < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(glyph));
      out += escape;
    } else {
      AppendUtf8(out, glyph);
    }
    i = run + 1;
  }
  out.push_back('"');
}

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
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

void AppendEntryText(std::string& out, const MatchEntry& entry) {
  for (const ListingLine& line : EntryListing(entry)) {
    AppendCp437AsUtf8(out, line.text);
    out.push_back('\n');
  }
}

void AppendEntryJson(std::string& out, const MatchEntry& entry) {
  out += "{\"card\":";
  out += std::to_string(entry.card_number);
  out += ",\"title\":";
  AppendJsonString(out, entry.title);
  out += ",\"rating\":";
  AppendJsonString(out, entry.rating);
  out += ",\"stars\":";
  AppendJsonNumber(out, entry.stars);
  out += ",\"lines\":[";
  const std::vector<ListingLine> listing = EntryListing(entry);
  // The listing's first three lines are the blank line, the title and its underline.
  for (std::size_t i = 3; i < listing.size(); ++i) {
    if (i > 3) out.push_back(',');
    AppendJsonString(out, listing[i].text);
  }
  out += "]}\n";
}

std::int64_t AppendCardMatches(std::string& out, OutputForm form, const SearchCriteria& criteria,
                               const Card& card) {
  MatchScan scan = StartMatchScan(card);
  std::int64_t matches = 0;
  while (const auto entry = NextMatch(scan, card, criteria)) {
    ++matches;
    if (form == OutputForm::kJson) {
      AppendEntryJson(out, *entry);
    } else {
      AppendEntryText(out, *entry);
    }
  }
  return matches;
}

bool WriteIfFull(OutputStream& stream) {
  return stream.pending.size() < kOutputBlockSize ? stream.error == 0 : WriteAll(stream);
}

bool WriteAll(OutputStream& stream) {
  std::size_t written = 0;
  while (stream.error == 0 && written < stream.pending.size()) {
    const ssize_t count =
        write(stream.descriptor, stream.pending.data() + written, stream.pending.size() - written);
    if (count < 0) {
      if (errno != EINTR) stream.error = errno;
      continue;
    }
    written += static_cast<std::size_t>(count);
  }
  stream.pending.clear();
  return stream.error == 0;
}
