// The terminal's signal guard. Its handlers touch neither curses nor the heap: a stop
// request (SIGINT, SIGTERM, SIGHUP) or a resize (SIGWINCH) is recorded and wakes the
// backend's wait through a pipe; any other signal that would end the program first
// restores the terminal with write() and tcsetattr(), then ends it by that same signal.
#pragma once

#include <termios.h>

#include <string_view>

// Installs the handlers and opens the wake-up pipe; later calls do nothing. Call before
// curses starts, so that curses keeps its own handlers off these signals. A signal that
// was ignored when the program started stays ignored, except the faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS), which the kernel delivers even when ignored.
void InstallTerminalSignals();

// The terminal modes that the fatal paths put back on standard input.
void SaveTerminalModes(const termios& modes);

// The bytes that undo the screen set-up (such as leaving the alternate screen), written
// to standard output by the first fatal path that comes; at most 256 bytes are kept.
void SetRestoreSequence(std::string_view bytes);

// The terminal has been restored the normal way: the sequence is not written again.
void DisarmRestore();

// Puts the terminal back from anywhere, a signal handler included: writes the restore
// sequence if it is still armed, then sets the saved modes.
void EmergencyRestore();

// Readable from the first handled signal on until DrainSignalWakeups; -1 when the pipe
// could not be made. Poll it together with the terminal's input.
int SignalWakeFd();
void DrainSignalWakeups();

// The signal number of the first stop request, or 0. A second request while one is
// pending restores the terminal and ends the program at once, with 128 + its number.
int PendingStopSignal();

// True when the terminal was resized since the last call.
bool TakeResize();
