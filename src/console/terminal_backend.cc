// The console backend for real terminals, on ncursesw.
//
// The cell screen is copied to curses cell by cell, only where it changed since the last
// show, and curses sends the difference to the terminal. Setting up the terminal is
// recorded step by step so that every way out (normal end, exit, a stop or crash signal)
// restores exactly what was changed. A terminal of 24 rows shows the screen without its
// title bar (row 25); one with rows to spare shows the key hints just below the screen.
// While the terminal is too small even for 24 rows a notice stands in place of the
// screen, and keys typed meanwhile are refused with a beep: acting on them later, on keys
// typed without seeing the screen, would surprise.
//
// curses never waits here: every wait sleeps in one poll() on the terminal's input and
// the signal guard's wake-up pipe (terminal_signals.h), so an idle program does not
// wake until a key, a resize, a signal or the end of a pause.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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
#include "console/terminal_layout.h"
#include "console/terminal_notice.h"
#include "console/terminal_signals.h"
#include "console/terminal_type.h"

namespace {

// How long to wait for each further byte of an escape sequence that has begun.
constexpr int kEscapeByteMilliseconds = 25;
// How long curses waits after ESC for the rest of a key it knows (its default is 1 s,
// which makes the Escape key feel stuck).
constexpr int kEscapeDelayMilliseconds = 25;
constexpr std::size_t kLongestEscapeSequence = 32;
// Keys read during a pause, kept until the program asks for them; like a PC keyboard
// buffer, a full one refuses further keys with a beep.
constexpr std::size_t kTypedKeysLimit = 64;
// Input reported ready this many times in a row with nothing to read means the
// terminal is gone (its hang-up signal may be ignored, or not come at all).
constexpr int kLostTerminalWakes = 100;
// ServiceConsole brings the terminal up to date at most this often.
constexpr auto kServiceInterval = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

struct Terminal {
  bool open = false;  // curses is set up and not yet closed
  bool utf8 = false;
  // For each code page 437 byte, whether the locale's character set has its glyph; the
  // others are drawn through the line-drawing set or as ASCII stand-ins.
  bool in_locale[256] = {};
  ColourDepth depth = ColourDepth::kNone;
  TerminalLayout layout;
  bool shown_valid = false;  // `shown` holds what the terminal shows of the screen
  Cell shown[kScreenRows][kScreenColumns];
  bool hints_valid = false;  // `shown_hints` is what the hint row shows
  std::string shown_hints;
  Clock::time_point last_shown;
  int empty_wakes = 0;
  std::deque<std::string> typed_keys;
};

// The backend's own state; the signal handlers use only terminal_signals.cc.
Terminal& State() {
  static Terminal terminal;
  return terminal;
}

bool Capable(const char* sequence) {
  return sequence != nullptr && sequence != reinterpret_cast<const char*>(-1);
}

void AppendCapability(std::string& sequence, const char* capability) {
  const char* bytes = tigetstr(capability);
  if (Capable(bytes)) sequence += bytes;
}

// Idempotent: the normal end, exit() and the stop paths may all come here.
void CloseTerminal() {
  Terminal& terminal = State();
  if (!terminal.open) return;
  terminal.open = false;
  curs_set(1);
  attrset(A_NORMAL);
  endwin();
  // endwin has sent what the restore sequence holds; the saved modes are set again.
  DisarmRestore();
  EmergencyRestore();
  std::fflush(stdout);
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "starsift: %s\n", why.c_str());
  std::exit(2);
}

void SetUpColours() {
  State().depth = ColourDepth::kNone;
  // NO_COLOR set and not empty asks for no colour: the scheme of a terminal without any.
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return;
  if (!has_colors() || start_color() == ERR) return;
  const ColourDepth most = DepthFor(true, COLORS, COLOR_PAIRS);
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    if (most < depth) continue;
    // Pair 0 cannot be set; at eight colours it must be white on black so that all 64
    // combinations fit in the 63 free pairs. With sixteen, the screen leaves it free to
    // be the terminal's own colours, which the notice and the key hints are shown in.
    if (depth == ColourDepth::kEight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (depth == ColourDepth::kSixteen) use_default_colors();
    bool ok = true;
    for (short pair = 1; ok && pair <= HighestPair(depth); ++pair) {
      const PairColours colours = ColoursOfPair(pair, depth);
      ok = init_pair(pair, colours.foreground, colours.background) != ERR;
    }
    if (ok) {
      State().depth = depth;
      return;
    }
  }
}

void DrawCell(int row, int column, const Cell& cell) {
  const CellStyle style = StyleFor(cell.foreground, cell.background, State().depth);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  // A swapped cell exchanges the colours it would be shown in, whatever they are.
  if (style.reverse != cell.swapped) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.dim) attributes |= A_DIM;
  // Writing the bottom-right cell reports an error, as the cursor cannot move past it,
  // although the cell is drawn; the results of these calls are therefore not checked.
  if (State().in_locale[cell.character]) {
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

bool TooSmall() {
  return State().layout.screen_rows == 0;
}

void ShowSizeNotice() {
  erase();
  attrset(A_NORMAL);
  const std::vector<std::string> lines =
      WrapWords(SizeNotice(COLS, LINES, State().utf8), COLS, LINES);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    mvaddstr(static_cast<int>(i), 0, lines[i].c_str());
  }
  refresh();
}

// Rewrites the hint row, in the terminal's own colours, when the hints changed. Returns
// whether it did.
bool ShowHints(const std::string& hints) {
  Terminal& terminal = State();
  if (terminal.layout.hint_row == 0) return false;
  if (terminal.hints_valid && terminal.shown_hints == hints) return false;
  attrset(A_NORMAL);
  move(terminal.layout.hint_row - 1, 0);
  clrtoeol();
  // Cut to the screen's width: a longer line would wrap, and on the last row scroll.
  addstr(KeyHintLine(std::string_view(hints).substr(0, kScreenColumns), terminal.utf8).c_str());
  terminal.shown_hints = hints;
  terminal.hints_valid = true;
  return true;
}

void ShowAt(const Screen& screen, Clock::time_point now) {
  Terminal& terminal = State();
  if (!terminal.open || TooSmall()) return;
  bool changed = false;
  for (int row = 1; row <= terminal.layout.screen_rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.cells[row - 1][column - 1];
      Cell& shown = terminal.shown[row - 1][column - 1];
      if (terminal.shown_valid && shown == cell) continue;
      DrawCell(row, column, cell);
      shown = cell;
      changed = true;
    }
  }
  terminal.shown_valid = true;
  if (ShowHints(screen.key_hints)) changed = true;
  terminal.last_shown = now;
  if (changed) refresh();
}

// The terminal changed its size: curses learns the new size, and everything is drawn
// again from the top left, or the notice stands in while the screen does not fit.
// Terminals move or lose their content on a resize, so nothing shown before is trusted.
void OnResize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  Terminal& terminal = State();
  terminal.layout = LayoutFor(LINES, COLS);
  terminal.shown_valid = false;
  terminal.hints_valid = false;
  erase();
  clearok(curscr, TRUE);
  if (TooSmall()) {
    ShowSizeNotice();
  } else {
    ShowAt(CurrentScreen(), Clock::now());
  }
}

// A stop request ends the program; a resize is drawn.
void ActOnSignals() {
  if (const int stop_signal = PendingStopSignal(); stop_signal != 0) {
    BackendEnd(128 + stop_signal);
  }
  if (TakeResize()) OnResize();
}

// Sleeps in one poll() until the terminal has input, a handled signal came, or the
// timeout (in milliseconds; -1 for none) passed. A terminal that hung up ends the
// program. Returns true when the terminal's input is readable.
bool SleepUntilEvent(int timeout_milliseconds) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
  // An interrupted poll (EINTR) is a signal: the caller looks at what it recorded.
  if (poll(watched, count, timeout_milliseconds) <= 0) return false;
  if (count == 2 && watched[1].revents != 0) DrainSignalWakeups();
  if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) BackendEnd(128 + SIGHUP);
  return (watched[0].revents & POLLIN) != 0;
}

// The terminal's input was readable and curses read nothing from it: a terminal that is
// gone reads like that again and again.
void NoteEmptyWake() {
  if (++State().empty_wakes >= kLostTerminalWakes) BackendEnd(128 + SIGHUP);
}

// After an ESC that curses did not make a key of: an escape sequence it does not know
// is dropped whole rather than delivered byte by byte; a lone ESC is the Escape key.
// Only here, and while a character is partly read, does reading wait for a byte.
std::string ReadAfterEscape() {
  std::string after;
  EscapeStep step = EscapeStep::kNeedMore;
  // The bytes of a sequence come together with its ESC, which curses has already
  // waited for: the first one is there at once or not at all.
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
  timeout(0);
  if (after.empty()) return std::string(1, '\x1b');
  if (step == EscapeStep::kLoneEscape) {
    ungetch(static_cast<unsigned char>(after.back()));
    return std::string(1, '\x1b');
  }
  return std::string();
}

// After the first byte of a character that is not ASCII: the bytes of the character in
// the locale's encoding, read as the bytes of an escape sequence are, make one key.
std::string ReadCharacter(int first) {
  std::string bytes(1, static_cast<char>(first));
  CharacterStep step = StepInCharacter(bytes);
  while (!step.complete) {
    const int code = getch();
    if (code < 0 || code > 255) {
      if (code != ERR) ungetch(code);
      // Cut short: the bytes read are keys of their own, as they came.
      step = CharacterStep{true, bytes.substr(0, 1), bytes.substr(1)};
      break;
    }
    bytes.push_back(static_cast<char>(code));
    step = StepInCharacter(bytes);
    timeout(kEscapeByteMilliseconds);
  }
  timeout(0);
  // Read again in order: the last pushed back is read first.
  for (auto byte = step.rest.rbegin(); byte != step.rest.rend(); ++byte) {
    ungetch(static_cast<unsigned char>(*byte));
  }
  return step.key;
}

// What curses has without waiting for the terminal: nothing, or a read that gives a key
// or (for codes that are no key of ours) the empty text.
std::optional<std::string> ReadKeyNow() {
  const int code = getch();
  if (code == ERR) return std::nullopt;
  State().empty_wakes = 0;
  // Only ever the echo of the resize that OnResize has already drawn: curses has no
  // handler of its own for SIGWINCH, as ours came first.
  if (code == KEY_RESIZE) return std::string();
  if (code == 27) return ReadAfterEscape();
  if (code >= 0x80 && code <= 0xFF) return ReadCharacter(code);
  return KeyFromCurses(code);
}

// Keeps a key read before the program asks for it; one typed while the notice stands
// is refused.
void HoldKey(const std::string& key) {
  Terminal& terminal = State();
  if (!TooSmall() && terminal.typed_keys.size() < kTypedKeysLimit) {
    terminal.typed_keys.push_back(key);
  } else {
    beep();
  }
}

void DefineExtraKeys() {
  // Home, End, PgUp and PgDn as terminals send them when TERM names another kind of
  // terminal (vt100 knows none of them).
  define_key("\x1b[1~", KEY_HOME);
  define_key("\x1b[7~", KEY_HOME);
  define_key("\x1b[H", KEY_HOME);
  define_key("\x1bOH", KEY_HOME);
  define_key("\x1b[4~", KEY_END);
  define_key("\x1b[8~", KEY_END);
  define_key("\x1b[F", KEY_END);
  define_key("\x1bOF", KEY_END);
  define_key("\x1b[5~", KEY_PPAGE);
  define_key("\x1b[6~", KEY_NPAGE);
}

}  // namespace

void BackendOpen() {
  Terminal& terminal = State();
  if (terminal.open) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse(
        "standard input and output must be a terminal; use --print CRITERION to list entries "
        "without one");
  }
  std::setlocale(LC_ALL, "");
  terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int code = 0; code < 256; ++code) {
    terminal.in_locale[code] = LocaleHasGlyph(Cp437Glyph(static_cast<unsigned char>(code)));
  }
  const std::string problem = TerminalTypeProblem();
  if (!problem.empty()) Refuse(problem);

  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) SaveTerminalModes(modes);
  InstallTerminalSignals();
  if (newterm(nullptr, stdout, stdin) == nullptr) Refuse("the terminal could not be set up");
  terminal.open = true;
  static bool close_at_exit = false;
  if (!close_at_exit) close_at_exit = std::atexit(CloseTerminal) == 0;
  std::string restore;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    AppendCapability(restore, capability);
  }
  SetRestoreSequence(restore);

  // cbreak, not raw: Ctrl-C stays an interrupt, which ends the program, and Ctrl-S/Q
  // keep their flow control.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(kEscapeDelayMilliseconds);
  // getch never waits: the waits sleep in poll() instead.
  timeout(0);
  DefineExtraKeys();
  SetUpColours();
  terminal.shown_valid = false;
  terminal.hints_valid = false;
  terminal.layout = LayoutFor(LINES, COLS);
  if (TooSmall()) ShowSizeNotice();
}

void BackendShow(const Screen& screen) {
  ShowAt(screen, Clock::now());
}

std::string BackendWaitKey() {
  Terminal& terminal = State();
  bool input_readable = false;
  for (;;) {
    ActOnSignals();
    if (!terminal.open) return std::string();
    if (!TooSmall() && !terminal.typed_keys.empty()) {
      std::string key = terminal.typed_keys.front();
      terminal.typed_keys.pop_front();
      return key;
    }
    if (const std::optional<std::string> key = ReadKeyNow()) {
      input_readable = false;
      if (key->empty()) continue;
      if (!TooSmall()) return *key;
      // The program must not act on keys while it cannot be seen.
      beep();
      continue;
    }
    if (input_readable) NoteEmptyWake();
    input_readable = SleepUntilEvent(-1);
  }
}

void BackendDiscardKeys() {
  Terminal& terminal = State();
  if (!terminal.open) return;
  terminal.typed_keys.clear();
  flushinp();
}

void BackendTone(float, float) {
  if (State().open) beep();
}

void BackendPause(int milliseconds) {
  if (!State().open) return;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  bool input_readable = false;
  for (;;) {
    ActOnSignals();
    // Keys typed meanwhile are read and kept for later (refused while the notice
    // stands), so that the pause sleeps on.
    bool read = false;
    while (const std::optional<std::string> key = ReadKeyNow()) {
      read = true;
      if (!key->empty()) HoldKey(*key);
    }
    if (input_readable && !read) NoteEmptyWake();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    input_readable = SleepUntilEvent(static_cast<int>(left.count()));
  }
}

void BackendService(const Screen& screen) {
  if (!State().open) return;
  ActOnSignals();
  const Clock::time_point now = Clock::now();
  if (now - State().last_shown >= kServiceInterval) ShowAt(screen, now);
}

void BackendEnd(int status, std::string_view farewell) {
  CloseTerminal();
  if (!farewell.empty())
    std::fprintf(stderr, "%.*s\n", static_cast<int>(farewell.size()), farewell.data());
  std::exit(status);
}
