// What a console backend provides. Exactly one backend is linked into each
// executable: terminal_backend.cc into the program, scripted_backend.cc into tests.
#pragma once

#include <string_view>

#include "common/text.h"
#include "console/screen.h"

void BackendOpen();

// Brings the shown screen up to date with the cell screen.
void BackendShow(const Screen& screen);

// Sleeps until a key is typed and returns the oldest one, in the form WaitKey gives.
Text BackendWaitKey();

// Drops the keys typed and not yet read.
void BackendDiscardKeys();

void BackendTone(float frequency, float ticks);

void BackendPause(int milliseconds);

// Restores the terminal, writes the farewell (if any) and a line end to standard error,
// and exits.
[[noreturn]] void BackendEnd(int status, std::string_view farewell = {});
