// The console backend for tests: keys are queued in advance, the cell screen is read
// directly (screen.h), and tones, pauses and ServiceConsole calls are counted.
//
// When a wait finds no keys left the script is over: WaitKey throws ScriptEnded, which
// ends the test's run of the program cleanly. EndProgram throws ProgramEnded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

struct ScriptEnded {};

struct ProgramEnded {
  int status;
  std::string farewell;  // what would go to standard error after the terminal is restored
};

// Clears the screen model, the key queue and the counters.
void ScriptReset();

// Queues one key per byte of the text ("\r" is Enter, "\b" Backspace).
void ScriptKeys(std::string_view typed);

// Queues one key as WaitKey gives it, such as ExtendedKey(72) for Up.
void ScriptKey(const std::string& key);

// Marks a moment with no key waiting: the keys queued before it were typed ahead, those
// after it come later. DiscardTypedKeys drops keys up to the mark; WaitKey passes over it.
void ScriptIdle();

// Keys still queued (idle marks not counted).
int ScriptedKeysLeft();

int ScriptedTones();
int ScriptedPauses();
// How often the screen was shown (each WaitKey, Pause and EndProgram shows it).
int ScriptedShows();

// From now until the next ScriptReset, a copy of the screen is kept each time it is shown,
// so that a test can read pages that are gone once a key is taken.
void ScriptKeepShownScreens();
const std::vector<Screen>& ScriptedShownScreens();
// How often ServiceConsole reached the backend.
int ScriptedServices();
