// The console backend for real terminals, on ncursesw.
//
// The cell screen is copied to curses cell by cell, only where it changed since the last
// show, and curses sends the difference to the terminal. Setting up the terminal is
// recorded step by step so that every way out (normal end, exit, fatal signal) restores
// exactly what was changed.
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "console/console_backend.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/terminal_keys.h"

namespace {

// PC colour numbers order their bits blue-green-red, curses red-green-blue.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How long PollKey waits when no key is waiting: short enough to feel instant, long
// enough that a polling loop costs almost nothing.
constexpr int kPollMilliseconds = 10;
// getch answering at once this many times in a row means the terminal is gone.
constexpr int kLostTerminalPolls = 200;

enum class ColourDepth { kNone, kEight, kSixteen };

struct Terminal {
  bool open = false;
  SCREEN* screen = nullptr;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::kNone;
  bool too_small = false;
  bool shown_valid = false;
  Cell shown[kScreenRows][kScreenColumns];
  int instant_errors = 0;
};

Terminal g_terminal;

// Saved for the signal path, which may use neither curses nor the heap.
termios g_saved_modes;
bool g_saved_modes_valid = false;
char g_restore_sequence[256];
std::size_t g_restore_length = 0;

volatile std::sig_atomic_t g_stop_signal = 0;

void AppendRestore(const char* capability) {
  char* sequence = tigetstr(const_cast<char*>(capability));
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return;
  const std::size_t length = std::strlen(sequence);
  if (g_restore_length + length >= sizeof g_restore_sequence) return;
  std::memcpy(g_restore_sequence + g_restore_length, sequence, length);
  g_restore_length += length;
}

// Async-signal-safe: only write() and tcsetattr().
void EmergencyRestore() {
  if (g_restore_length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_restore_sequence, g_restore_length);
    (void)ignored;
  }
  if (g_saved_modes_valid) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void OnStopSignal(int signal_number) {
  if (g_stop_signal != 0) {
    // A second request: the main loop is not answering, so leave at once.
    EmergencyRestore();
    _exit(128 + signal_number);
  }
  g_stop_signal = signal_number;
}

void OnCrashSignal(int signal_number) {
  EmergencyRestore();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void InstallSignalHandlers() {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &stop, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    sigaction(signal_number, &crash, nullptr);
  }
}

void CloseTerminal() {
  if (!g_terminal.open) return;
  g_terminal.open = false;
  curs_set(1);
  attrset(A_NORMAL);
  endwin();
  if (g_saved_modes_valid) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  std::fflush(stdout);
}

[[noreturn]] void Refuse(const char* why) {
  std::fprintf(stderr, "starsift: %s\n", why);
  std::exit(2);
}

void SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    bool ok = true;
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const short curses_foreground =
            static_cast<short>(kCursesColour[foreground & 7] + (foreground >= 8 ? 8 : 0));
        ok = ok && init_pair(static_cast<short>(1 + foreground * 8 + background),
                             curses_foreground, kCursesColour[background]) != ERR;
      }
    }
    if (ok) {
      g_terminal.depth = ColourDepth::kSixteen;
      return;
    }
  }
  if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Pair 0 is fixed; declaring it white on black frees the slot white on black would need.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    bool ok = true;
    for (short foreground = 0; foreground < 8; ++foreground) {
      for (short background = 0; background < 8; ++background) {
        const short pair = static_cast<short>(foreground * 8 + background);
        if (pair == COLOR_WHITE * 8 + COLOR_BLACK || pair == 0) continue;
        ok = ok && init_pair(pair, foreground, background) != ERR;
      }
    }
    ok = ok && init_pair(static_cast<short>(COLOR_WHITE * 8 + COLOR_BLACK), COLOR_BLACK,
                         COLOR_BLACK) != ERR;
    if (ok) g_terminal.depth = ColourDepth::kEight;
  }
}

// The curses pair and attributes that show a cell's colours on this terminal.
void CellLook(const Cell& cell, short* pair, attr_t* attributes) {
  *attributes = A_NORMAL;
  *pair = 0;
  switch (g_terminal.depth) {
    case ColourDepth::kSixteen:
      *pair = static_cast<short>(1 + cell.foreground * 8 + cell.background);
      break;
    case ColourDepth::kEight: {
      const short curses_pair = static_cast<short>(kCursesColour[cell.foreground & 7] * 8 +
                                                   kCursesColour[cell.background & 7]);
      if (curses_pair == COLOR_WHITE * 8 + COLOR_BLACK) {
        *pair = 0;
      } else if (curses_pair == 0) {
        *pair = COLOR_WHITE * 8 + COLOR_BLACK;
      } else {
        *pair = curses_pair;
      }
      if (cell.foreground >= 8) *attributes |= A_BOLD;
      break;
    }
    case ColourDepth::kNone:
      // Light or red backgrounds mark fields, buttons and the title bar.
      if (cell.background == 7 || cell.background == 4) *attributes |= A_REVERSE;
      if (cell.foreground >= 8) *attributes |= A_BOLD;
      break;
  }
}

void DrawCell(int row, int column, const Cell& cell) {
  short pair;
  attr_t attributes;
  CellLook(cell, &pair, &attributes);
  if (g_terminal.utf8) {
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.character)), L'\0'};
    cchar_t shown;
    setcchar(&shown, glyph, attributes, pair, nullptr);
    // The bottom-right cell reports an error on some terminals although it is drawn.
    mvadd_wch(row - 1, column - 1, &shown);
    return;
  }
  const char32_t glyph = Cp437Glyph(cell.character);
  chtype plain = glyph >= 0x20 && glyph < 0x7F ? static_cast<chtype>(glyph) : '?';
  mvaddch(row - 1, column - 1, plain | attributes | static_cast<attr_t>(COLOR_PAIR(pair)));
}

void ShowSizeNotice() {
  erase();
  attrset(A_NORMAL);
  char notice[128];
  std::snprintf(notice, sizeof notice, "Starsift needs a terminal of at least 80 %s 25; this one is %d %s %d",
                g_terminal.utf8 ? "\xC3\x97" : "x", COLS, g_terminal.utf8 ? "\xC3\x97" : "x",
                LINES);
  mvaddstr(0, 0, notice);
  refresh();
}

void OnResize() {
  g_terminal.shown_valid = false;
  g_terminal.too_small = LINES < kScreenRows || COLS < kScreenColumns;
  if (g_terminal.too_small) {
    ShowSizeNotice();
    return;
  }
  erase();
  clearok(curscr, TRUE);
  BackendShow(g_screen);
}

// After ESC, an escape sequence curses did not know arrives byte by byte: swallow it
// whole. A lone ESC is the Escape key.
Text AfterEscape() {
  timeout(0);
  const int next = getch();
  Text key(1, '\x1b');
  if (next == '[') {
    for (int c = getch(); c != ERR; c = getch()) {
      if (c >= 0x40 && c <= 0x7E) break;
    }
    key.clear();
  } else if (next == 'O') {
    getch();
    key.clear();
  } else if (next != ERR) {
    ungetch(next);
  }
  timeout(kPollMilliseconds);
  return key;
}

void DefineExtraKeys() {
  define_key("\x1b[1~", KEY_HOME);
  define_key("\x1b[7~", KEY_HOME);
  define_key("\x1b[H", KEY_HOME);
  define_key("\x1bOH", KEY_HOME);
  define_key("\x1b[4~", KEY_END);
  define_key("\x1b[8~", KEY_END);
  define_key("\x1b[F", KEY_END);
  define_key("\x1bOF", KEY_END);
}

}  // namespace

void BackendOpen() {
  if (g_terminal.open) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse("standard input and output must be a terminal");
  }
  std::setlocale(LC_ALL, "");
  g_terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  g_saved_modes_valid = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
  InstallSignalHandlers();

  g_terminal.screen = newterm(nullptr, stdout, stdin);
  if (g_terminal.screen == nullptr) Refuse("this terminal type is unknown (check TERM)");
  char* cursor_address = tigetstr(const_cast<char*>("cup"));
  if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
    endwin();
    Refuse("this terminal cannot address the cursor (check TERM)");
  }
  g_terminal.open = true;
  std::atexit(CloseTerminal);
  AppendRestore("sgr0");
  AppendRestore("cnorm");
  AppendRestore("rmkx");
  AppendRestore("rmcup");

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(25);
  timeout(kPollMilliseconds);
  DefineExtraKeys();
  SetUpColours();
  g_terminal.too_small = LINES < kScreenRows || COLS < kScreenColumns;
  if (g_terminal.too_small) ShowSizeNotice();
}

void BackendShow(const Screen& screen) {
  if (!g_terminal.open || g_terminal.too_small) return;
  bool changed = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.cells[row - 1][column - 1];
      Cell& shown = g_terminal.shown[row - 1][column - 1];
      if (g_terminal.shown_valid && shown == cell) continue;
      DrawCell(row, column, cell);
      shown = cell;
      changed = true;
    }
  }
  g_terminal.shown_valid = true;
  if (changed) refresh();
}

Text BackendPollKey() {
  if (g_stop_signal != 0) BackendEnd(128 + g_stop_signal);
  const auto start = std::chrono::steady_clock::now();
  const int code = getch();
  if (code == ERR) {
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited < std::chrono::milliseconds(kPollMilliseconds / 2)) {
      if (++g_terminal.instant_errors >= kLostTerminalPolls) BackendEnd(128 + SIGHUP);
    } else {
      g_terminal.instant_errors = 0;
    }
    if (g_stop_signal != 0) BackendEnd(128 + g_stop_signal);
    return Text();
  }
  g_terminal.instant_errors = 0;
  if (code == KEY_RESIZE) {
    OnResize();
    return Text();
  }
  if (code == 27) return AfterEscape();
  return KeyFromCurses(code);
}

void BackendTone(float, float) {
  if (g_terminal.open) beep();
}

void BackendPause(int milliseconds) {
  if (g_terminal.open) napms(milliseconds);
}

void BackendEnd(int status) {
  CloseTerminal();
  std::exit(status);
}
