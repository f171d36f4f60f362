// For tests: the system calls of data/system_calls.h made for real, but for one, counted
// over opens and reads together, that fails with a chosen error instead.
#pragma once

#include <cstdint>
#include <string>

// From now on, call `call` (counted from 1) fails with `error`, without being made; 0 for
// no failure. Starts the count again.
void ScriptSystemCallFailure(std::int64_t call, int error);

// The opens and reads made since the count last started, the failed one included.
std::int64_t SystemCallsMade();

// The path opened, or the path of the descriptor read, by the call that failed; empty
// while none has.
std::string FailedCallPath();

// The path opened by call `call` since the count last started, or empty when that call
// was a read or was not made.
std::string OpenedPath(std::int64_t call);
