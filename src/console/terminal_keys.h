// Turning what curses reads into the keys WaitKey gives.
#pragma once

#include <string>
#include <string_view>

// The key text for a curses code from getch with keypad on: bytes as themselves
// (Enter 13, Backspace 8 whatever the terminal sends), special keys as 0 followed by
// their PC scan code, and the empty text for codes that are no key of ours.
std::string KeyFromCurses(int code);

// Where the reading stands after an ESC that curses did not turn into a key.
enum class EscapeStep {
  kLoneEscape,  // the ESC is the Escape key; the bytes read after it are keys of their own
  kNeedMore,    // an escape sequence has begun: read its next byte
  kComplete,    // the bytes read so far are one whole sequence, to be dropped
};

// Decides on the bytes read after an ESC so far (at least one). A CSI sequence
// ("[", parameter and intermediate bytes, one final byte) and an SS3 sequence ("O" and
// one byte) are recognised; anything else after ESC makes it the Escape key.
EscapeStep StepAfterEscape(std::string_view after_escape);

// Where the reading of a character typed in the locale's encoding stands, from its first
// byte (128 to 255) on.
struct CharacterStep {
  bool complete = false;  // false: the bytes so far begin a character; read its next byte
  std::string key;        // once complete, the key to give
  std::string rest;       // and the bytes read after it, to be read again as keys
};

// Decides on the bytes read of a character so far. A character that code page 437 shows
// with a code of 128 or more is the key of that code, as a PC keyboard gives it (é is
// 0x82); any other character (one the code page lacks, or one whose code would be a
// control key) is its bytes: a key that no wait takes as a character. Bytes that begin
// no character of the locale (in the C locale, any of them) are given as they came, the
// first as a key of its own.
CharacterStep StepInCharacter(std::string_view bytes);
