// Turning what curses reads into the keys PollKey gives.
#pragma once

#include "common/text.h"

// The key text for a curses code from getch with keypad on: bytes as themselves
// (Enter 13, Backspace 8 whatever the terminal sends), special keys as 0 followed by
// their PC scan code, and the empty text for codes that are no key of ours.
Text KeyFromCurses(int code);
