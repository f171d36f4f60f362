/*
 * Three separate decisions turn terminal input into PC key texts. KeyFromCurses maps one finished
 * curses code, while StepAfterEscape and StepInCharacter judge the bytes gathered so far and say
 * whether another is needed. None keeps state between calls, so the whole run of bytes is passed
 * again each time it grows.
 */
#include "console/terminal_keys.h"

#include <curses.h>

#include <climits>
#include <cwchar>
#include <optional>

#include "console/console.h"
#include "console/cp437.h"

std::string KeyFromCurses(int code) {
  switch (code) {
    case KEY_ENTER:
    case '\n':
    case '\r':
      return std::string(1, '\r');
    case KEY_BACKSPACE:
    case 127:
    case 8:
      return std::string(1, '\b');
    case KEY_HOME:
      return ExtendedKey(71);
    case KEY_UP:
      return ExtendedKey(72);
    case KEY_PPAGE:
      return ExtendedKey(73);
    case KEY_LEFT:
      return ExtendedKey(75);
    case KEY_RIGHT:
      return ExtendedKey(77);
    case KEY_END:
      return ExtendedKey(79);
    case KEY_DOWN:
      return ExtendedKey(80);
    case KEY_NPAGE:
      return ExtendedKey(81);
    case KEY_IC:
      return ExtendedKey(82);
    case KEY_DC:
      return ExtendedKey(83);
    case KEY_BTAB:
      return ExtendedKey(15);
    // F11 and F12 do not continue the scan codes of F1 to F10, which run from 59 to 59 + 9 = 68.
    case KEY_F(11):
      return ExtendedKey(133);
    case KEY_F(12):
      return ExtendedKey(134);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return ExtendedKey(59 + (code - KEY_F(1)));
  // Escape (27) passes through here as itself; negative codes and the remaining curses keys give
  // the empty text.
  if (code >= 0 && code <= 255) return std::string(1, static_cast<char>(code));
  return std::string();
}

EscapeStep StepAfterEscape(std::string_view after_escape) {
  if (after_escape.empty()) return EscapeStep::kLoneEscape;
  const char introducer = after_escape.front();
  const std::string_view rest = after_escape.substr(1);
  if (introducer == 'O') return rest.empty() ? EscapeStep::kNeedMore : EscapeStep::kComplete;
  if (introducer != '[') return EscapeStep::kLoneEscape;
  if (rest.empty()) return EscapeStep::kNeedMore;
  // Judging the newest byte is enough when each byte is asked about in turn: in "[1;5H" the '1',
  // ';' and '5' ask for more and 'H' (0x48) ends the sequence.
  const auto last = static_cast<unsigned char>(rest.back());
  if (last >= 0x40 && last <= 0x7E) return EscapeStep::kComplete;
  // Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes continue the sequence; a
  // control byte cannot be part of it, so the sequence is broken off and dropped there.
  if (last >= 0x20 && last <= 0x3F) return EscapeStep::kNeedMore;
  return EscapeStep::kComplete;
}

CharacterStep StepInCharacter(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t used = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  constexpr auto kIncomplete = static_cast<std::size_t>(-2);
  // The length limit keeps the wait finite: bytes still incomplete at MB_LEN_MAX are split up
  // below.
  if (used == kIncomplete && bytes.size() < MB_LEN_MAX) return CharacterStep{};
  // An invalid sequence returns the largest size_t, which differs from the length too: E2 82
  // followed by 'a' gives E2 as the key and the other two bytes as the rest.
  if (used != bytes.size()) {
    return CharacterStep{true, std::string(bytes.substr(0, 1)), std::string(bytes.substr(1))};
  }
  // The C library's wide characters are Unicode code points.
  const std::optional<unsigned char> code = Cp437Code(static_cast<char32_t>(character));
  if (code && *code >= 0x80) {
    return CharacterStep{true, std::string(1, static_cast<char>(*code)), {}};
  }
  return CharacterStep{true, std::string(bytes), {}};
}
