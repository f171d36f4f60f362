/*
 * Runs a program on a pseudo-terminal and mirrors its output in a libvterm screen, so that a test
 * can type at it and read back cells, colours and terminal modes. Output goes from the master
 * through ReadAvailable and FeedVterm into the vterm; keys go through the vterm's encoder and
 * FlushVtermOutput back to the master. Nothing runs in the background: the screen moves on and the
 * exit is noticed while Pump, or a wait built on it, is running. The screen readers show what the
 * last pump left. A PtyProgram holds all the state and needs StopProgram before it can be started
 * again.
 */
#include "pty_harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// libvterm numbers the low eight colours red-green-blue, the PC blue-green-red.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The vterm calls this while it parses output, so these fields change in the middle of
// vterm_input_write. They hold the latest value, not a history.
int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto& program = *static_cast<PtyProgram*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      program.alternate_screen = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      program.cursor_visible = value->boolean != 0;
      break;
    case VTERM_PROP_TITLE:
      // A std::string must not be built from a null pointer, so a null title becomes an empty one.
      program.title = value->string != nullptr ? value->string : "";
      break;
    default:
      break;
  }
  return 1;
}

// A count rather than a flag, so that a test can tell a second refused key from the first.
int OnBell(void* user) {
  ++static_cast<PtyProgram*>(user)->bells;
  return 1;
}

// The null entries are events not followed here: the waits read the cells again after each pump
// instead of tracking damage or cursor moves.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = OnSetTermProp,
    .bell = OnBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// The master does not block, so one write may take just part of the bytes: if 4 of 10 are taken,
// the loop goes on with the other 6. bytes_sent counts what the pty accepted, not what was asked
// for.
void WriteAll(PtyProgram& program, const char* bytes, size_t length) {
  const int fd = program.master;
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The pty's input queue is full: give the program time to read.
        pollfd wait_for = {fd, POLLOUT, 0};
        // The 100 ms bound one sleep, not the whole write: the loop tries again whether or not
        // room was reported.
        poll(&wait_for, 1, 100);
        continue;
      }
      return;  // the program is gone
    }
    bytes += written;
    length -= static_cast<size_t>(written);
    program.bytes_sent += static_cast<std::uint64_t>(written);
  }
}

// Sends what libvterm has queued (encoded keys, answers to terminal queries) to the pty.
void FlushVtermOutput(PtyProgram& program) {
  char buffer[4096];
  size_t length;
  // Reading takes the bytes out of the vterm's queue. With the master closed they are dropped, so
  // old keys do not pile up.
  while ((length = vterm_output_read(program.vterm, buffer, sizeof buffer)) > 0) {
    if (program.master >= 0) WriteAll(program, buffer, length);
  }
}

// The -1 lets NoteExit and StopProgram both call this without closing a descriptor number that may
// have been reused.
void CloseSlave(PtyProgram& program) {
  if (program.slave >= 0) close(program.slave);
  program.slave = -1;
}

// Takes the raw wait status of a child already reaped. The unread count is asked of the slave
// descriptor, so it has to come before CloseSlave.
void NoteExit(PtyProgram& program, int status) {
  // What the program left unread stays countable while the terminal's end is open here.
  if (program.slave >= 0 && ioctl(program.slave, FIONREAD, &program.unread_at_exit) != 0) {
    program.unread_at_exit = 0;
  }
  CloseSlave(program);
  program.exited = true;
  program.ended = std::chrono::steady_clock::now();
  if (WIFEXITED(status)) {
    program.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // The shell's convention: a program ended by SIGINT, signal 2, gives 130.
    program.exit_status = 128 + WTERMSIG(status);
  }
}

// Reaps the child at most once: after that `exited` stops further waits on a process number the
// system may give to another process. While the program runs, WNOHANG makes wait4 return 0 and
// nothing changes.
void CheckExit(PtyProgram& program) {
  if (program.exited || program.pid <= 0) return;
  int status = 0;
  if (wait4(program.pid, &status, WNOHANG, &program.usage) == program.pid) {
    NoteExit(program, status);
  }
}

// Appends the code point to `out` as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // U+2588 gives 0xE0 | 2, 0x80 | 0x16 and 0x80 | 0x08, which are the bytes E2 96 88.
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Feeds the program's bytes to the vterm, which reads UTF-8. libvterm's own 8-bit mode
// strips the high bit of bytes above 0x9F, so ISO 8859-1 is decoded here: each byte is
// the code point of its value.
void FeedVterm(PtyProgram& program, const char* bytes, size_t length) {
  if (!program.latin1) {
    vterm_input_write(program.vterm, bytes, length);
    return;
  }
  std::string decoded;
  // Without the cast a signed char of 0xFC would widen to 0xFFFFFFFC. With it the code point is
  // 0xFC, fed as C3 BC.
  for (size_t i = 0; i < length; ++i) AppendUtf8(decoded, static_cast<unsigned char>(bytes[i]));
  vterm_input_write(program.vterm, decoded.data(), decoded.size());
}

// Reads what is waiting on the master, up to a bound so that a program that writes
// without end cannot hold the caller, and feeds it to the vterm. True when any byte came.
bool ReadAvailable(PtyProgram& program) {
  // Sixteen reads of at most 64 KiB: one call takes in no more than 1 MiB before the caller can
  // look at its deadline again.
  constexpr int kMaxReadsPerCall = 16;
  bool any = false;
  char buffer[65536];
  for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
    ssize_t length = read(program.master, buffer, sizeof buffer);
    if (length > 0) {
      any = true;
      program.bytes_read += static_cast<std::uint64_t>(length);
      // With read_back off the bytes are counted and thrown away: the screen stays as it was and
      // queries from the program get no answer.
      if (program.read_back) {
        program.output.append(buffer, static_cast<size_t>(length));
        FeedVterm(program, buffer, static_cast<size_t>(length));
        // The bytes just parsed may hold a terminal query, and the program may be waiting for its
        // answer.
        FlushVtermOutput(program);
      }
      continue;
    }
    if (length < 0 && errno == EINTR) continue;
    // The queue is empty for now, but the terminal is still open.
    if (length < 0 && errno == EAGAIN) break;
    // EOF or EIO: every holder of the slave has closed it.
    program.output_closed = true;
    break;
  }
  return any;
}

// Decodes UTF-8 leniently: a byte that does not start a complete sequence stands for itself.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    // For E2 96 88 the first byte asks for 2 more and keeps its low bits under 0x3F >> 2 = 0x0F,
    // giving 2; the loop below then builds 0x96 and 0x2588.
    size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text is not read past it: for a final E2 96 both bytes
    // come out as code points of their own.
    if (i + extra >= text.size()) extra = 0;
    std::uint32_t code_point = extra == 0 ? byte : byte & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    out.push_back(code_point);
    i += 1 + extra;
  }
  return out;
}

// Turns a vterm colour into the PC's 0 to 15. Bold raises the low eight: index 3 with bold gives 6
// + 8 = 14, the same as bright index 11, which gives 8 + 6. Palette entries from 16 up and RGB
// colours become kOtherColour.
int PcColour(const VTermColor& colour, bool is_default, bool promote_bold) {
  if (is_default) return kDefaultColour;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return kOtherColour;
  int index = colour.indexed.idx;
  if (index < 8) return kAnsiToPc[index] + (promote_bold ? 8 : 0);
  if (index < 16) return 8 + kAnsiToPc[index - 8];
  return kOtherColour;
}

// Keeps libvterm's own number without the bold step, so that bold 3 and plain 11, both 14 to
// PcColour, can be told apart.
int RawIndex(const VTermColor& colour, bool is_default) {
  if (is_default || !VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  return colour.indexed.idx;
}

void SendChar(PtyProgram& program, std::uint32_t code_point) {
  vterm_keyboard_unichar(program.vterm, code_point, VTERM_MOD_NONE);
  FlushVtermOutput(program);
}

// The cursor's position, row and column from 1.
struct CursorPlace {
  int row = 1;
  int column = 1;
};

// The vterm counts from 0, the tests from 1. Without a vterm the place stays 1,1.
CursorPlace ScreenCursor(const PtyProgram& program) {
  CursorPlace place;
  if (program.vterm == nullptr) return place;
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(program.vterm), &position);
  place.row = position.row + 1;
  place.column = position.col + 1;
  return place;
}

// Deadlines of the waits.
using Deadline = std::chrono::steady_clock::time_point;

// The steady clock keeps a change of the system time from stretching or cutting a wait.
Deadline DeadlineAfter(int milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// Pumps one small slice; false once the deadline has passed.
bool PumpUntil(PtyProgram& program, Deadline deadline) {
  auto now = std::chrono::steady_clock::now();
  if (now >= deadline) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
  // The cast rounds down, so a last half millisecond would be 0 and the poll would not sleep: it
  // is raised to 1. The cap of 10 sets how often a waiting condition is looked at again.
  Pump(program, static_cast<int>(std::clamp<long long>(left, 1, 10)));
  return true;
}

// Looks within one row, so text that wraps onto the next row is not found.
bool RowContains(const PtyProgram& program, int row, std::string_view text) {
  return ScreenRowText(program, row).find(text) != std::string::npos;
}

// A fresh terminal of program.rows x program.columns, in UTF-8, with an alternate screen.
void OpenVterm(PtyProgram& program) {
  program.vterm = vterm_new(program.rows, program.columns);
  vterm_set_utf8(program.vterm, 1);
  program.screen = vterm_obtain_screen(program.vterm);
  vterm_screen_enable_altscreen(program.screen, 1);
  // The vterm keeps this address for its callbacks, so the PtyProgram must stay where it is until
  // StopProgram frees the vterm.
  vterm_screen_set_callbacks(program.screen, &kScreenCallbacks, &program);
  vterm_screen_reset(program.screen, 1);
}

}  // namespace

// A test that leaves early still kills and reaps its child. After an explicit StopProgram there is
// nothing left to do.
PtyProgram::~PtyProgram() {
  StopProgram(*this);
}

// Returns false with the reason in `error`. If the pipe or the fork fails, the vterm stays
// allocated, so StopProgram has to come before another try.
bool StartProgram(PtyProgram& program, const PtyOptions& options) {
  if (program.pid > 0 || program.vterm != nullptr) {
    program.error = "a program is already running on this PtyProgram";
    return false;
  }
  // StopProgram leaves the results of a run readable, so they are cleared here, at the next start.
  program.bells = 0;
  program.alternate_screen = false;
  program.cursor_visible = true;
  program.title.clear();
  program.output_closed = false;
  program.exited = false;
  program.exit_status = -1;
  program.error.clear();
  program.output.clear();
  program.read_back = options.read_back;
  program.latin1 = options.latin1;
  program.bytes_read = 0;
  program.bytes_sent = 0;
  program.usage = {};
  program.unread_at_exit = 0;
  program.rows = options.rows;
  program.columns = options.columns;

  OpenVterm(program);

  // Everything the child needs is built before the fork: it only calls async-signal-safe
  // functions afterwards.
  std::vector<std::string> arguments = {options.binary};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  // The environment is built from nothing rather than inherited, so the caller's own terminal and
  // locale settings do not reach the program.
  std::vector<std::string> environment = {"TERM=" + options.term, "LC_ALL=" + options.lc_all,
                                          "HOME=/tmp", "PATH=/usr/bin:/bin"};
  environment.insert(environment.end(), options.extra_environment.begin(),
                     options.extra_environment.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, and those below into `environment`:
  // neither vector may change from here to the exec.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const char* directory =
      options.working_directory.empty() ? nullptr : options.working_directory.c_str();

  // The child reports a failed chdir or exec through this pipe; exec closes it otherwise.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    program.error = std::string("pipe: ") + strerror(errno);
    return false;
  }

  winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int master = -1;
  program.started = std::chrono::steady_clock::now();
  // Passing the size here gives the terminal its rows and columns before the child runs, with no
  // resize to follow.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    program.error = std::string("forkpty: ") + strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    close(report[0]);
    int failure = 0;
    if (directory != nullptr && chdir(directory) != 0) {
      failure = errno;
    } else {
      execve(argv[0], argv.data(), envp.data());
      failure = errno;
    }
    ssize_t ignored = write(report[1], &failure, sizeof failure);
    (void)ignored;
    // _exit skips the exit handlers and stream buffers the child copied from the test process.
    _exit(127);
  }

  // Were this write end left open, the read below would never see the end of the pipe after a
  // successful exec.
  close(report[1]);
  program.pid = pid;
  program.master = master;
  // Readable once the program has ended, so that a pump sees the end at once even while
  // something else holds the terminal open. Without it the end is seen within a slice.
  program.pid_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // ReadAvailable and WriteAll rely on this: they get EAGAIN where they would otherwise block past
  // a wait's deadline.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  int failure = 0;
  ssize_t got;
  do {
    // Blocks until the child either execs, which ends the pipe with 0 bytes read, or reports its
    // errno. A true result therefore means that the exec itself succeeded.
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    program.error = "cannot start " + options.binary + " in '" + options.working_directory +
                    "': " + strerror(failure);
    // The child is about to leave with 127. Once it is reaped, StopProgram frees the rest, so the
    // object can be started again.
    WaitForExit(program, 1000);
    StopProgram(program);
    return false;
  }
  return true;
}

// May be called at any stage and more than once: each resource is tested and then marked as gone.
// The exit status, output and counts stay readable.
void StopProgram(PtyProgram& program) {
  if (program.pid > 0) {
    if (!program.exited) {
      kill(program.pid, SIGKILL);
      int status = 0;
      // This wait may block because SIGKILL cannot be caught or ignored; a signal to the test
      // process just repeats it.
      while (wait4(program.pid, &status, 0, &program.usage) < 0 && errno == EINTR) {
      }
      NoteExit(program, status);
    }
    program.pid = -1;
  }
  CloseSlave(program);
  if (program.pid_fd >= 0) {
    close(program.pid_fd);
    program.pid_fd = -1;
  }
  if (program.master >= 0) {
    close(program.master);
    program.master = -1;
  }
  if (program.vterm != nullptr) {
    vterm_free(program.vterm);
    program.vterm = nullptr;
    // The screen belongs to the vterm and went with it.
    program.screen = nullptr;
  }
}

// Goes past the key encoder: the bytes reach the terminal as they are, such as \x03 for Ctrl-C.
void SendBytes(PtyProgram& program, std::string_view bytes) {
  if (program.master >= 0) WriteAll(program, bytes.data(), bytes.size());
}

// The encoder takes code points, so a "ü" has to arrive as one character and not as two bytes.
void SendText(PtyProgram& program, std::string_view text) {
  for (std::uint32_t code_point : DecodeUtf8(text)) SendChar(program, code_point);
}

// The vterm picks the key's sequence by the modes the program has set, so output that changes them
// should be pumped first.
void SendKey(PtyProgram& program, VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(program.vterm, key, modifiers);
  FlushVtermOutput(program);
}

int UnreadInput(PtyProgram& program) {
  if (program.exited) return program.unread_at_exit;
  if (program.master < 0) return 0;
  // The count is kept on the terminal's own end. It stays open here until the program
  // ends, when it is closed so that the master sees the end of the output.
  if (program.slave < 0) {
    // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
    program.slave = open(ptsname(program.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (program.slave < 0) return 0;
  }
  int count = 0;
  if (ioctl(program.slave, FIONREAD, &count) != 0) count = 0;
  return count;
}

// True when bytes were read, so false can mean a quiet program as well as an ended one. The time
// is an upper bound while the terminal is open, since output or the exit ends the poll early.
bool Pump(PtyProgram& program, int milliseconds) {
  if (program.master < 0) {
    // The terminal has been closed: nothing to read, and the exit is the caller's to see.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return false;
  }
  if (program.output_closed) {
    // Nothing more can come; only the exit is still to be seen, soon after the output ends.
    const Deadline deadline = DeadlineAfter(milliseconds);
    CheckExit(program);
    while (!program.exited && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      CheckExit(program);
    }
    return false;
  }
  pollfd ready_fds[2] = {{program.master, POLLIN, 0}, {program.pid_fd, POLLIN, 0}};
  const pollfd& readable = ready_fds[0];
  // The pidfd stays readable after the exit and would make each later poll return at once, so it
  // is left out by then.
  int ready = poll(ready_fds, program.pid_fd >= 0 && !program.exited ? 2 : 1, milliseconds);
  bool any = ready > 0 && (readable.revents & POLLIN) != 0 && ReadAvailable(program);
  // A hangup can be reported while output is still queued. The end is noted here just when nothing
  // could be read.
  if (ready > 0 && !any && (readable.revents & (POLLHUP | POLLERR)) != 0) {
    program.output_closed = true;
  }
  // Done after a timeout too, which is how the exit is found when no pidfd could be opened.
  CheckExit(program);
  return any;
}

// Uses up the whole time whatever arrives, to let a screen settle or to show that nothing more
// happens.
void PumpFor(PtyProgram& program, int milliseconds) {
  Deadline deadline = DeadlineAfter(milliseconds);
  while (PumpUntil(program, deadline)) {
  }
}

// The condition is tested before the first pump, so one that already holds returns at once and a
// timeout of 0 still tests it. It runs between pumps and may itself send keys, as in
// PressKeysUntilExit.
bool WaitUntil(PtyProgram& program, const std::function<bool()>& condition, int milliseconds) {
  Deadline deadline = DeadlineAfter(milliseconds);
  do {
    if (condition()) return true;
  } while (PumpUntil(program, deadline));
  return condition();
}

bool WaitForText(PtyProgram& program, std::string_view text, int milliseconds) {
  return WaitUntil(
      program, [&] { return ScreenHasText(program, text); }, milliseconds);
}

bool WaitForRowText(PtyProgram& program, int row, std::string_view text, int milliseconds) {
  return WaitUntil(
      program, [&] { return RowContains(program, row, text); }, milliseconds);
}

// Asks for a row near the top and the bottom row, so a half-drawn dialog does not pass. Each wait
// gets the full time, so both together may take twice as long.
bool WaitForDialog(PtyProgram& program, int milliseconds) {
  return WaitForRowText(program, 7, "Range:", milliseconds) &&
         WaitForRowText(program, 25, "Starsift v1.0", milliseconds);
}

// Returns as soon as the heading is on row 1; the rows below may still be on their way and need a
// wait of their own.
bool AcceptDialog(PtyProgram& program, int milliseconds) {
  if (!WaitForDialog(program, milliseconds)) return false;
  SendText(program, "o");
  return WaitForRowText(program, 1, "Matches in circuit", milliseconds);
}

// A glyph of 0 accepts any character, leaving the colours to decide. These are PC numbers with
// bold counted in, as ScreenCellLook gives them.
bool WaitForCell(PtyProgram& program, int row, int column, std::uint32_t glyph, int foreground,
                 int background, int milliseconds) {
  return WaitUntil(
      program,
      [&] {
        CellLook look = ScreenCellLook(program, row, column);
        return (glyph == 0 || look.glyph == glyph) && look.foreground == foreground &&
               look.background == background;
      },
      milliseconds);
}

// The exit and the end of the output may be seen in either order, so both are waited for. Gives -1
// if the program still runs at the deadline; it is not killed.
int WaitForExit(PtyProgram& program, int milliseconds) {
  WaitUntil(
      program, [&] { return program.exited && program.output_closed; }, milliseconds);
  // A program that ended may still have output queued on the master.
  while (program.exited && program.master >= 0 && !program.output_closed &&
         ReadAvailable(program)) {
  }
  return program.exited ? program.exit_status : -1;
}

// Sends the key at once and then about every 100 ms, with output read in between. The exit is
// looked at first, so no key follows an end already seen.
int PressKeysUntilExit(PtyProgram& program, std::string_view key, int milliseconds) {
  Deadline next_key = DeadlineAfter(0);
  WaitUntil(
      program,
      [&] {
        if (program.exited) return true;
        if (std::chrono::steady_clock::now() >= next_key) {
          SendText(program, key);
          next_key = DeadlineAfter(100);
        }
        return false;
      },
      milliseconds);
  // The loop above stops at the exit alone; this takes in the output still queued.
  return WaitForExit(program, 1000);
}

// Blank cells become spaces, so a plain row is as long as the terminal is wide, trailing spaces
// included. Glyphs beyond ASCII take several bytes, so an offset in the text is then not a column.
// A row out of range gives an empty string.
std::string ScreenRowText(const PtyProgram& program, int row) {
  std::string out;
  if (program.screen == nullptr || row < 1 || row > program.rows) return out;
  for (int column = 1; column <= program.columns; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(program.screen, VTermPos{row - 1, column - 1}, &cell);
    // The right half of a wide character holds no text of its own.
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    // A cell can hold a base character followed by combining marks.
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) {
      AppendUtf8(out, cell.chars[k]);
    }
  }
  return out;
}

bool ScreenHasText(const PtyProgram& program, std::string_view text) {
  for (int row = 1; row <= program.rows; ++row) {
    if (RowContains(program, row, text)) return true;
  }
  return false;
}

CellLook ScreenCellLook(const PtyProgram& program, int row, int column) {
  CellLook look;
  if (program.screen == nullptr || row < 1 || row > program.rows || column < 1 ||
      column > program.columns) {
    return look;
  }
  VTermScreenCell cell;
  vterm_screen_get_cell(program.screen, VTermPos{row - 1, column - 1}, &cell);
  // An erased cell and a written space look the same to a test.
  look.glyph = cell.chars[0] == 0 ? ' ' : cell.chars[0];
  look.text.clear();
  if (cell.chars[0] == 0) {
    look.text.push_back(' ');
  } else {
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) {
      AppendUtf8(look.text, cell.chars[k]);
    }
  }
  look.bold = cell.attrs.bold != 0;
  look.reverse = cell.attrs.reverse != 0;
  look.blink = cell.attrs.blink != 0;
  look.width = cell.width;
  bool fg_default = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  bool bg_default = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  // Bold lifts the foreground alone: index 7 with bold is 15. Reverse video is reported by its
  // flag, and the two colours are not swapped here.
  look.foreground = PcColour(cell.fg, fg_default, look.bold);
  look.background = PcColour(cell.bg, bg_default, false);
  look.foreground_index = RawIndex(cell.fg, fg_default);
  look.background_index = RawIndex(cell.bg, bg_default);
  return look;
}

// A run closes where the next cell has another pair of colours: columns 1 to 3 in 15/4 and column
// 4 in 0/7 give "1-3: 15/4; 4: 0/7". A last column of 0 or less means the end of the row.
std::string ScreenColourRuns(const PtyProgram& program, int row, int first_column,
                             int last_column) {
  if (last_column <= 0) last_column = program.columns;
  std::string out;
  int run_start = first_column;
  for (int column = first_column; column <= last_column; ++column) {
    CellLook here = ScreenCellLook(program, row, column);
    bool last = column == last_column;
    if (!last) {
      CellLook next = ScreenCellLook(program, row, column + 1);
      if (next.foreground == here.foreground && next.background == here.background) continue;
    }
    if (!out.empty()) out += "; ";
    // The same text as the scripted screen's ColourRuns, so expectations can be shared.
    out += std::to_string(run_start);
    if (column != run_start) {
      out += '-';
      out += std::to_string(column);
    }
    out += ": " + std::to_string(here.foreground) + "/" + std::to_string(here.background);
    run_start = column + 1;
  }
  return out;
}

std::string ScreenDump(const PtyProgram& program) {
  std::string out = "\n";
  for (int row = 1; row <= program.rows; ++row) {
    char label[16];
    snprintf(label, sizeof label, "%2d|", row);
    out += label + ScreenRowText(program, row) + "|\n";
  }
  CursorPlace cursor = ScreenCursor(program);
  out += "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
         (program.cursor_visible ? " visible" : " hidden") +
         (program.alternate_screen ? ", alternate screen" : ", primary screen") + ", bells " +
         std::to_string(program.bells) +
         (program.exited ? ", exited " + std::to_string(program.exit_status) : ", running") + "\n";
  return out;
}

void ResizeTerminal(PtyProgram& program, int rows, int columns) {
  program.rows = rows;
  program.columns = columns;
  // The vterm changes first, so that what the program draws on learning of the new size lands on a
  // screen that already has it.
  if (program.vterm != nullptr) vterm_set_size(program.vterm, rows, columns);
  if (program.master >= 0) {
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(program.master, TIOCSWINSZ, &size);
  }
}

// On Linux the master answers with the modes of the program's end. It must still be open, so ask
// after WaitForExit but before StopProgram.
bool TerminalModes(const PtyProgram& program, termios& modes) {
  return program.master >= 0 && tcgetattr(program.master, &modes) == 0;
}

// Looks at echo and line input, the two modes a full-screen program usually turns off.
bool TerminalModesRestored(const PtyProgram& program) {
  termios modes;
  return TerminalModes(program, modes) && (modes.c_lflag & ECHO) != 0 &&
         (modes.c_lflag & ICANON) != 0;
}

std::string MakeCardDirectory(const std::vector<FileBytes>& files) {
  std::string pattern = (std::filesystem::temp_directory_path() / "starsift-e2e-XXXXXX").string();
  // mkdtemp writes the unique name over the X's, so `pattern` is the real path from here on. The
  // caller has to remove the directory; an empty result means failure.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  for (const FileBytes& file : files) {
    std::ofstream out(std::filesystem::path(pattern) / file.name, std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      RemoveCardDirectory(pattern);
      return "";
    }
  }
  return pattern;
}

void RemoveCardDirectory(const std::string& path) {
  // Accepts the empty path that MakeCardDirectory returns on failure.
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string SampleDirectory() {
  return STARSIFT_SAMPLE_DIR;
}
