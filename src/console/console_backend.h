// What a console backend provides. Exactly one backend is linked into each
// executable: terminal_backend.cc into the program, scripted_backend.cc into tests.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

void BackendOpen();

// Brings the shown screen up to date with the cell screen.
void BackendShow(const Screen& screen);

// Sleeps until a key is typed and returns the oldest one, in the form WaitKey gives.
std::string BackendWaitKey();

// Drops the keys typed and not yet read.
void BackendDiscardKeys();

void BackendTone(float frequency, float ticks);

void BackendPause(int milliseconds);

// Acts on a pending stop request or resize, and brings the shown screen up to date with
// the cell screen when it last was at least 100 ms ago. Never waits for input.
void BackendService(const Screen& screen);

// Restores the terminal, writes the farewell (if any) and a line end to standard error,
// and exits.
[[noreturn]] void BackendEnd(int status, std::string_view farewell = {});
