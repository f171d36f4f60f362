// The console backend for real terminals, on ncursesw.
//
// The cell screen is copied to curses cell by cell, only where it changed since the last
// show, and curses sends the difference to the terminal. Setting up the terminal is
// recorded step by step so that every way out (normal end, exit, a stop or crash signal)
// restores exactly what was changed. While the terminal is smaller than the screen a
// notice stands in its place and the keys typed meanwhile are held back for later.
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "console/console_backend.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/terminal_colours.h"
#include "console/terminal_glyphs.h"
#include "console/terminal_keys.h"
#include "console/terminal_notice.h"
#include "console/terminal_type.h"

namespace {

// How long a poll waits when no key is waiting: short enough to feel instant (a key
// ends the wait at once), long enough that a polling loop costs almost nothing.
constexpr int kPollMilliseconds = 10;
// getch answering at once this many times in a row means the terminal is gone.
constexpr int kLostTerminalPolls = 200;
// How long to wait for each further byte of an escape sequence that has begun.
constexpr int kEscapeByteMilliseconds = 25;
// How long curses waits after ESC for the rest of a key it knows (its default is 1 s,
// which makes the Escape key feel stuck).
constexpr int kEscapeDelayMilliseconds = 25;
constexpr std::size_t kLongestEscapeSequence = 32;
// Keys typed while the terminal is too small, kept until the screen is shown again;
// like a PC keyboard buffer, a full one refuses further keys with a beep.
constexpr std::size_t kHeldKeysLimit = 64;

struct Terminal {
  bool open = false;  // curses is set up and not yet closed
  bool utf8 = false;
  ColourDepth depth = ColourDepth::kNone;
  bool too_small = false;
  bool shown_valid = false;  // `shown` holds what the terminal shows of the screen
  Cell shown[kScreenRows][kScreenColumns];
  int instant_errors = 0;
  std::deque<std::string> held_keys;
};

Terminal g_terminal;

// The state the signal handlers use, which may touch neither curses nor the heap.
termios g_saved_modes;
volatile std::sig_atomic_t g_saved_modes_valid = 0;
char g_restore_sequence[256];
std::size_t g_restore_length = 0;
volatile std::sig_atomic_t g_restore_ready = 0;  // the terminal is set up and not restored
volatile std::sig_atomic_t g_stop_signal = 0;

// The crash handler runs on a stack of its own, so that even a stack overflow restores
// the terminal.
alignas(16) char g_crash_stack[64 * 1024];

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGTRAP};

bool Capable(const char* sequence) {
  return sequence != nullptr && sequence != reinterpret_cast<const char*>(-1);
}

void AppendRestore(const char* capability) {
  const char* sequence = tigetstr(capability);
  if (!Capable(sequence)) return;
  const std::size_t length = std::strlen(sequence);
  if (g_restore_length + length > sizeof g_restore_sequence) return;
  std::memcpy(g_restore_sequence + g_restore_length, sequence, length);
  g_restore_length += length;
}

// Async-signal-safe: only write() and tcsetattr().
void EmergencyRestore() {
  if (g_restore_ready != 0) {
    g_restore_ready = 0;
    const ssize_t ignored = write(STDOUT_FILENO, g_restore_sequence, g_restore_length);
    (void)ignored;
  }
  if (g_saved_modes_valid != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void OnStopSignal(int signal_number) {
  if (g_stop_signal != 0) {
    // A second request: the program is not answering, so leave at once.
    EmergencyRestore();
    _exit(128 + signal_number);
  }
  g_stop_signal = signal_number;
}

// Installed with SA_RESETHAND: raising the signal again takes its default action (end,
// with a core dump where that is the default) once the handler returns.
void OnCrashSignal(int signal_number) {
  EmergencyRestore();
  raise(signal_number);
}

void InstallSignalHandlers() {
  // Installed before curses starts, so that curses keeps its own handlers (which end
  // the program with status 1 and no say for us) off these signals.
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (int signal_number : kStopSignals) {
    // A signal ignored by whoever started us (as nohup does) stays ignored.
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &stop, nullptr);
  }
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  stack_t crash_stack{};
  crash_stack.ss_sp = g_crash_stack;
  crash_stack.ss_size = sizeof g_crash_stack;
  if (sigaltstack(&crash_stack, nullptr) == 0) crash.sa_flags |= SA_ONSTACK;
  for (int signal_number : kCrashSignals) sigaction(signal_number, &crash, nullptr);
}

// Idempotent: the normal end, exit() and the signal paths may all come here.
void CloseTerminal() {
  if (!g_terminal.open) return;
  g_terminal.open = false;
  curs_set(1);
  attrset(A_NORMAL);
  endwin();
  g_restore_ready = 0;
  if (g_saved_modes_valid != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  std::fflush(stdout);
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "starsift: %s\n", why.c_str());
  std::exit(2);
}

void SetUpColours() {
  g_terminal.depth = ColourDepth::kNone;
  if (!has_colors() || start_color() == ERR) return;
  const ColourDepth most = DepthFor(true, COLORS, COLOR_PAIRS);
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    if (most < depth) continue;
    // Pair 0 cannot be set; at eight colours it must be white on black so that all 64
    // combinations fit in the 63 free pairs.
    if (depth == ColourDepth::kEight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    bool ok = true;
    for (short pair = 1; ok && pair <= HighestPair(depth); ++pair) {
      const PairColours colours = ColoursOfPair(pair, depth);
      ok = init_pair(pair, colours.foreground, colours.background) != ERR;
    }
    if (ok) {
      g_terminal.depth = depth;
      return;
    }
  }
}

void DrawCell(int row, int column, const Cell& cell) {
  const CellStyle style = StyleFor(cell.foreground, cell.background, g_terminal.depth);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.dim) attributes |= A_DIM;
  // Writing the bottom-right cell reports an error, as the cursor cannot move past it,
  // although the cell is drawn; the results of these calls are therefore not checked.
  if (g_terminal.utf8) {
    const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.character)), L'\0'};
    cchar_t shown;
    setcchar(&shown, glyph, attributes, style.pair, nullptr);
    mvadd_wch(row - 1, column - 1, &shown);
    return;
  }
  const PlainGlyph glyph = PlainGlyphFor(cell.character);
  const chtype character = glyph.line_drawing
                               ? NCURSES_ACS(glyph.character)
                               : static_cast<chtype>(static_cast<unsigned char>(glyph.character));
  mvaddch(row - 1, column - 1,
          character | attributes | static_cast<chtype>(COLOR_PAIR(style.pair)));
}

bool TerminalTooSmall() {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void ShowSizeNotice() {
  erase();
  attrset(A_NORMAL);
  const std::vector<std::string> lines =
      WrapWords(SizeNotice(COLS, LINES, g_terminal.utf8), COLS, LINES);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    mvaddstr(static_cast<int>(i), 0, lines[i].c_str());
  }
  refresh();
}

// The terminal changed its size (curses has updated LINES and COLS): everything is
// drawn again from the top left, or the notice stands in while the screen does not fit.
void OnResize() {
  g_terminal.shown_valid = false;
  g_terminal.too_small = TerminalTooSmall();
  erase();
  clearok(curscr, TRUE);
  if (g_terminal.too_small) {
    ShowSizeNotice();
  } else {
    BackendShow(CurrentScreen());
  }
}

void EndOnStopSignal() {
  if (g_stop_signal != 0) BackendEnd(128 + g_stop_signal);
}

// A getch that answered ERR: counts the answers that came at once, which a terminal
// that is gone gives without end (its hang-up signal may not reach us).
void NoteEmptyRead(std::chrono::steady_clock::time_point asked) {
  const auto waited = std::chrono::steady_clock::now() - asked;
  if (waited >= std::chrono::milliseconds(kPollMilliseconds / 2)) {
    g_terminal.instant_errors = 0;
    return;
  }
  if (++g_terminal.instant_errors >= kLostTerminalPolls) BackendEnd(128 + SIGHUP);
}

// After an ESC that curses did not make a key of: an escape sequence it does not know
// is dropped whole rather than delivered byte by byte; a lone ESC is the Escape key.
std::string ReadAfterEscape() {
  std::string after;
  EscapeStep step = EscapeStep::kNeedMore;
  // The bytes of a sequence come together with its ESC, which curses has already
  // waited for: the first one is there at once or not at all.
  timeout(0);
  while (after.size() < kLongestEscapeSequence) {
    const int code = getch();
    if (code == ERR) break;
    if (code < 0 || code > 255) {
      ungetch(code);
      break;
    }
    after.push_back(static_cast<char>(code));
    step = StepAfterEscape(after);
    if (step != EscapeStep::kNeedMore) break;
    timeout(kEscapeByteMilliseconds);
  }
  timeout(kPollMilliseconds);
  if (after.empty()) return std::string(1, '\x1b');
  if (step == EscapeStep::kLoneEscape) {
    ungetch(static_cast<unsigned char>(after.back()));
    return std::string(1, '\x1b');
  }
  return std::string();
}

// One read from curses: a key, or the empty text when none came within the poll time.
std::string ReadKey() {
  const auto asked = std::chrono::steady_clock::now();
  const int code = getch();
  if (code == ERR) {
    NoteEmptyRead(asked);
    return std::string();
  }
  g_terminal.instant_errors = 0;
  if (code == KEY_RESIZE) {
    OnResize();
    return std::string();
  }
  if (code == 27) return ReadAfterEscape();
  return KeyFromCurses(code);
}

void DefineExtraKeys() {
  // Home and End as terminals send them when TERM names another kind of terminal.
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
  const std::string problem = TerminalTypeProblem();
  if (!problem.empty()) Refuse(problem);

  g_saved_modes_valid = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0 ? 1 : 0;
  InstallSignalHandlers();
  if (newterm(nullptr, stdout, stdin) == nullptr) Refuse("the terminal could not be set up");
  g_terminal.open = true;
  static bool close_at_exit = false;
  if (!close_at_exit) close_at_exit = std::atexit(CloseTerminal) == 0;
  g_restore_length = 0;
  AppendRestore("sgr0");
  AppendRestore("cnorm");
  AppendRestore("rmkx");
  AppendRestore("rmcup");
  g_restore_ready = 1;

  // cbreak, not raw: Ctrl-C stays an interrupt, which ends the program, and Ctrl-S/Q
  // keep their flow control.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(kEscapeDelayMilliseconds);
  timeout(kPollMilliseconds);
  DefineExtraKeys();
  SetUpColours();
  g_terminal.shown_valid = false;
  g_terminal.too_small = TerminalTooSmall();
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

// One poll: a key, or the empty text when none came within the poll time.
static std::string PollOnce() {
  EndOnStopSignal();
  if (!g_terminal.open) return std::string();
  if (!g_terminal.too_small && !g_terminal.held_keys.empty()) {
    std::string key = g_terminal.held_keys.front();
    g_terminal.held_keys.pop_front();
    return key;
  }
  std::string key = ReadKey();
  EndOnStopSignal();
  if (key.empty() || !g_terminal.too_small) return key;
  // The program must not act on keys while it cannot be seen: hold them back.
  if (g_terminal.held_keys.size() < kHeldKeysLimit) {
    g_terminal.held_keys.push_back(key);
  } else {
    beep();
  }
  return std::string();
}

std::string BackendWaitKey() {
  for (;;) {
    std::string key = PollOnce();
    if (!key.empty()) return key;
  }
}

void BackendDiscardKeys() {
  if (!g_terminal.open) return;
  g_terminal.held_keys.clear();
  flushinp();
}

void BackendTone(float, float) {
  if (g_terminal.open) beep();
}

void BackendPause(int milliseconds) {
  if (!g_terminal.open) return;
  // In slices, so that a stop signal ends the program without waiting for the pause.
  for (int left = milliseconds; left > 0; left -= kPollMilliseconds) {
    EndOnStopSignal();
    napms(left < kPollMilliseconds ? left : kPollMilliseconds);
  }
  EndOnStopSignal();
}

void BackendEnd(int status) {
  CloseTerminal();
  std::exit(status);
}
