// The fatal error stop: how a failure to read the card files ends the program.
#pragma once

#include <string_view>

#include "data/card_failure.h"

// Writes, at the cursor and in the colours in force, a line end, then
// "<message> in module RATINGS  at address SSSS:OOOO" and a line end, then a line end
// and "Hit any key to return to system". After a short pause it discards the keys
// already waiting, waits for one key, ends the line and ends the program with status 1;
// once the terminal is restored the farewell, if any, goes to standard error.
[[noreturn]] void FatalErrorStop(const CardFailure& failure, std::string_view farewell = {});
