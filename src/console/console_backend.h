// What a console backend provides. Exactly one backend is linked into each
// executable: terminal_backend.cc into the program, scripted_backend.cc into tests.
#pragma once

#include "common/text.h"
#include "console/screen.h"

void BackendOpen();

// Brings the shown screen up to date with the cell screen.
void BackendShow(const Screen& screen);

// The oldest waiting key in the form PollKey gives, or the empty text; may wait a few
// milliseconds when none is waiting.
Text BackendPollKey();

void BackendTone(float frequency, float ticks);

void BackendPause(int milliseconds);

[[noreturn]] void BackendEnd(int status);
