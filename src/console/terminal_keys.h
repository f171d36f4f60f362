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
