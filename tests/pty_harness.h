// Pseudo-terminal driver for the end-to-end tests and the whole-program benchmark: runs
// the real program on a pseudo-terminal and reads what it draws back through a libvterm
// screen.
//
// Typical use:
//   PtyProgram program;
//   ASSERT_TRUE(StartProgram(program, {.working_directory = dir})) << program.error;
//   ASSERT_TRUE(WaitForText(program, "Range:")) << ScreenDump(program);
//   SendText(program, "o");
//   ...
//   EXPECT_EQ(WaitForExit(program), 0);
//
// Rows and columns are counted from 1, as in the program. Colours are PC text-mode
// colour numbers (0 black, 1 blue, 3 cyan, 4 red, 14 yellow, 15 bright white, ...).
// Every wait is a WaitUntil: it pumps the program's output in small slices up to a
// deadline and returns false when the deadline passes, so a failing test ends quickly;
// print ScreenDump then.
// libvterm shows the primary screen once the program leaves the alternate screen, so
// read what the program drew before sending the key that ends it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kDefaultWaitMs = 5000;
// Colour number of a cell that carries the terminal's default colour, not an explicit one.
constexpr int kDefaultColour = -1;
// Colour number of a cell whose colour is neither default nor one of the 16 PC colours
// (an RGB colour or a 256-colour index above 15).
constexpr int kOtherColour = -2;

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  std::string lc_all = "C.UTF-8";
  // The terminal reads the program's output as ISO 8859-1, a character a byte, rather than
  // UTF-8: for a program run in such a locale. Keys are still sent as UTF-8.
  bool latin1 = false;
  // Empty: the test's own working directory.
  std::string working_directory;
  // Arguments after argv[0].
  std::vector<std::string> arguments = {};
  // The program to run; the starsift binary of this build by default.
  std::string binary = STARSIFT_BINARY;
  // Added to the child's environment, as "NAME=value". The environment is otherwise
  // only TERM, LC_ALL, HOME=/tmp and PATH=/usr/bin:/bin.
  std::vector<std::string> extra_environment = {};
  // False: what the program writes is only counted (bytes_read), neither kept in `output`
  // nor fed to the screen; for long measured runs where the screen does not matter.
  bool read_back = true;
};

// One running program and the terminal it draws on. Not copyable: libvterm keeps a
// pointer to it. Destroying it kills and reaps the program (StopProgram).
struct PtyProgram {
  PtyProgram() = default;
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram();

  pid_t pid = -1;
  int master = -1;  // pty master, non-blocking
  int slave = -1;   // the terminal's own end, opened by UnreadInput while the program runs
  int pid_fd = -1;  // readable once the program has ended
  int unread_at_exit = 0;
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 0;
  int columns = 0;

  // Terminal state as the program set it, kept up to date by Pump.
  int bells = 0;
  bool alternate_screen = false;
  bool cursor_visible = true;
  std::string title;

  bool output_closed = false;  // the master gave EOF/EIO: no process holds the slave open
  bool exited = false;
  int exit_status = -1;  // exit code, or 128 + signal number
  std::string error;     // why StartProgram failed
  std::string output;    // every byte the program wrote, for debugging
  bool read_back = true;
  bool latin1 = false;

  // For measurements: bytes the program wrote and bytes sent to it (keys and answers to
  // terminal queries), when it was started and when its end was seen, and its resource
  // use (peak resident memory in ru_maxrss, CPU time), filled in once it has ended.
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_sent = 0;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point ended;
  rusage usage = {};
};

// How one cell looks.
struct CellLook {
  std::uint32_t glyph = ' ';  // first Unicode code point; a blank for an empty cell
  std::string text;           // the cell's characters as UTF-8 (" " for an empty cell)
  // PC colour numbers as seen: bright foregrounds are 8-15, whether sent as SGR 90-97 or
  // (on 8-colour terminals) as bold over a base colour 0-7. kDefaultColour when the cell
  // carries the terminal's default colour, kOtherColour for anything else.
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  // libvterm's raw palette indexes in ANSI order (red = 1, blue = 4), -1 when default or RGB.
  int foreground_index = -1;
  int background_index = -1;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  int width = 1;
};

// Starts options.binary on a new pty of the given size and hands it to `program`, which
// must not hold a running program (StopProgram it first to reuse it). Returns false (with
// program.error) when the pty or the fork fails, or when the working directory or the
// program cannot be used; nothing is left running then.
bool StartProgram(PtyProgram& program, const PtyOptions& options = {});

// Kills the program (SIGKILL) if it still runs, reaps it, closes the pty and frees the
// vterm. Safe to call more than once.
void StopProgram(PtyProgram& program);

// Input. Bytes go straight to the pty; keys and characters are encoded by libvterm as a
// terminal does (so cursor keys honour the application-keypad mode the program set).
void SendBytes(PtyProgram& program, std::string_view bytes);
// Each byte of an ASCII text, or each code point of a UTF-8 text, as a typed character.
void SendText(PtyProgram& program, std::string_view text);
// Special keys: VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE (sends 127), VTERM_KEY_ESCAPE,
// VTERM_KEY_TAB, VTERM_KEY_UP, VTERM_KEY_HOME, VTERM_KEY_PAGEDOWN, VTERM_KEY_INS, ...
void SendKey(PtyProgram& program, VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
// Bytes sent to the program that it has not read yet; once it has ended, those it left
// unread (counted only when UnreadInput was called while it ran).
int UnreadInput(PtyProgram& program);

// Output. Reads what the program wrote for at most `milliseconds` (returns earlier once
// something arrived and the pty is quiet) and feeds it to the vterm; notes the exit when
// the program has ended. Returns true when any byte was read.
bool Pump(PtyProgram& program, int milliseconds = 10);
// Pumps for the whole given time: lets the screen settle when nothing specific is awaited.
void PumpFor(PtyProgram& program, int milliseconds);

// The one wait: pumps in small slices until `condition` holds (checked before each
// slice) or the time is up; returns whether it held. Every wait below is one of these.
bool WaitUntil(PtyProgram& program, const std::function<bool()>& condition,
               int milliseconds = kDefaultWaitMs);

// Waits until the text (UTF-8) stands anywhere on the screen, within one row.
bool WaitForText(PtyProgram& program, std::string_view text, int milliseconds = kDefaultWaitMs);
// Waits until the row contains the text (UTF-8).
bool WaitForRowText(PtyProgram& program, int row, std::string_view text,
                    int milliseconds = kDefaultWaitMs);
// Waits until the cell shows the glyph in the colours; pass 0 as glyph to accept any glyph.
bool WaitForCell(PtyProgram& program, int row, int column, std::uint32_t glyph, int foreground,
                 int background, int milliseconds = kDefaultWaitMs);

// Waits until the criteria dialog stands in full: its frame on row 7 and the title bar,
// which the terminal receives last since rows arrive from the top down.
bool WaitForDialog(PtyProgram& program, int milliseconds = kDefaultWaitMs);
// Waits for the dialog, accepts its criteria with "o" and waits for the results caption.
bool AcceptDialog(PtyProgram& program, int milliseconds = kDefaultWaitMs);

// Waits for the program to end and returns its exit status (exit code, or 128 + signal);
// -1 when it is still running at the deadline. Drains the remaining output first.
int WaitForExit(PtyProgram& program, int milliseconds = kDefaultWaitMs);
// The fatal error stop pauses and throws away keys typed meanwhile before it waits for
// one: types `key` every 100 ms until the program ends, then waits for its exit as
// WaitForExit does for up to a second. Returns the exit status, -1 if it still runs.
int PressKeysUntilExit(PtyProgram& program, std::string_view key = "x",
                       int milliseconds = kDefaultWaitMs);

// Screen reading, from the vterm as it stands after the last pump.
// The row as UTF-8, exactly `columns` characters (empty cells as blanks).
std::string ScreenRowText(const PtyProgram& program, int row);
bool ScreenHasText(const PtyProgram& program, std::string_view text);
CellLook ScreenCellLook(const PtyProgram& program, int row, int column);
// The colours of a row as runs "first-last: foreground/background" ("column: ..." for a
// run of one cell), joined by "; ", as in "1-14: 14/1; 15: 0/1; 16-80: 15/3": the same
// text as ColourRuns of the scripted screen. Default colours show as -1. last_column 0
// means the last column.
std::string ScreenColourRuns(const PtyProgram& program, int row, int first_column = 1,
                             int last_column = 0);
// Every row, numbered, followed by cursor and mode flags: for failure messages.
std::string ScreenDump(const PtyProgram& program);

// Changes the size of the pty (the kernel sends SIGWINCH to the program) and the vterm.
void ResizeTerminal(PtyProgram& program, int rows, int columns);

// The slave's current terminal modes (read through the master); false once the pty is gone.
bool TerminalModes(const PtyProgram& program, termios& modes);
// Convenience: echo and canonical mode both on (what a shell expects after the program).
bool TerminalModesRestored(const PtyProgram& program);

// A fresh directory under the system's temporary directory holding the given files
// (name, exact bytes). Returns its path, or an empty text on failure.
struct FileBytes {
  std::string name;
  std::string bytes;
};
std::string MakeCardDirectory(const std::vector<FileBytes>& files);
// Removes a directory made by MakeCardDirectory, with everything in it.
void RemoveCardDirectory(const std::string& path);

// The sample collection shipped with the sources.
std::string SampleDirectory();
