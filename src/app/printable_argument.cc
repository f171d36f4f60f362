/*
 * Both ways to show an argument share one loop over its bytes, which copies a whole UTF-8
 * character, escapes a byte or puts a backslash before it. The length function tells the loop how
 * far a character reaches. Its 0 makes the loop escape one byte and go on at the next, so a bad
 * sequence never swallows the text after it.
 */
#include "app/printable_argument.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The byte comes unsigned so that both halves index the sixteen digits: 0x9B gives 9 and 11, shown
// as "\x9b".
void AppendEscape(std::string& shown, unsigned char code) {
  switch (code) {
    case '\t':
      shown += "\\t";
      return;
    case '\n':
      shown += "\\n";
      return;
    case '\r':
      shown += "\\r";
      return;
    default:
      shown += "\\x";
      shown += kHexDigits[code >> 4];
      shown += kHexDigits[code & 0xF];
  }
}

bool IsContinuation(unsigned char code) {
  return (code & 0xC0) == 0x80;
}

std::string Printable(std::string_view argument, bool escape_quote) {
  std::string shown;
  shown.reserve(argument.size());
  for (std::size_t i = 0; i < argument.size();) {
    const auto code = static_cast<unsigned char>(argument[i]);
    if (code >= 0x80) {
      const std::size_t length = Utf8CharacterLength(argument.substr(i));
      // The C1 controls, U+0080 to U+009F, are two bytes starting with 0xC2.
      const bool control =
          length == 2 && code == 0xC2 && static_cast<unsigned char>(argument[i + 1]) < 0xA0;
      if (length > 0 && !control) {
        shown.append(argument.substr(i, length));
        i += length;
        continue;
      }
      // A C1 control has both its bytes escaped here; a malformed sequence loses only its first,
      // and the next round judges the rest afresh.
      const std::size_t end = i + (length > 0 ? length : 1);
      for (; i < end; ++i) AppendEscape(shown, static_cast<unsigned char>(argument[i]));
      continue;
    }
    if (code < 0x20 || code == 0x7F) {
      AppendEscape(shown, code);
    } else if (code == '\\' || (escape_quote && code == '\'')) {
      shown += '\\';
      shown += static_cast<char>(code);
    } else {
      shown += static_cast<char>(code);
    }
    ++i;
  }
  return shown;
}

}  // namespace

std::size_t Utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte, narrowed where the lead
  unsigned char high = 0xBF;  // byte alone would allow overlong forms or surrogates
  // ASCII gives 0 too, so callers handle it themselves.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // 0xF4 0x90 would start U+110000, past the last code point, U+10FFFF.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which rely on `length` bytes being there.
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(text[k]))) return 0;
  }
  return length;
}

std::string PrintableArgument(std::string_view argument) {
  return Printable(argument, false);
}

std::string QuotedArgument(std::string_view argument) {
  return "'" + Printable(argument, true) + "'";
}
