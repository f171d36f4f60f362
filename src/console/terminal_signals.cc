#include "console/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Everything the handlers read or change, which is why it is plain data.
struct SignalState {
  bool installed = false;
  int wake_pipe[2] = {-1, -1};
  termios saved_modes;
  volatile std::sig_atomic_t saved_modes_valid = 0;
  char restore_sequence[256];
  std::size_t restore_length = 0;
  volatile std::sig_atomic_t restore_armed = 0;
  volatile std::sig_atomic_t stop_signal = 0;
  volatile std::sig_atomic_t resized = 0;
  // The fatal handler runs on a stack of its own, so that even a stack overflow
  // restores the terminal.
  alignas(16) char fatal_stack[64 * 1024];
};

SignalState g_signals;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Signals the kernel delivers on a fault whether or not they are ignored.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// The other signals whose default action ends the program (real-time signals are
// added at run time: their range is only known then).
constexpr int kOtherFatalSignals[] = {
    SIGABRT, SIGQUIT,   SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,   SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT,
};

void Wake() {
  const int saved_errno = errno;
  const char byte = 1;
  const ssize_t ignored = write(g_signals.wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void OnStopSignal(int signal_number) {
  if (g_signals.stop_signal != 0) {
    // A second request: the program is not answering, so leave at once.
    EmergencyRestore();
    _exit(128 + signal_number);
  }
  g_signals.stop_signal = signal_number;
  Wake();
}

void OnResizeSignal(int) {
  g_signals.resized = 1;
  Wake();
}

// Installed with SA_RESETHAND, so the signal's action is the default again by now: the
// signal raised here is blocked until the handler returns and then ends the program
// (with a core dump where that is the default). A fault ends it too, on its repeat.
void OnFatalSignal(int signal_number) {
  EmergencyRestore();
  raise(signal_number);
}

bool IgnoredAtStart(int signal_number) {
  struct sigaction before {};
  return sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // A fatal handler is not interrupted by other signals on its way out.
  if (handler == OnFatalSignal) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

bool OpenWakePipe() {
  if (pipe(g_signals.wake_pipe) != 0) return false;
  for (int fd : g_signals.wake_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

}  // namespace

void InstallTerminalSignals() {
  if (g_signals.installed) return;
  g_signals.installed = true;
  if (!OpenWakePipe()) g_signals.wake_pipe[0] = g_signals.wake_pipe[1] = -1;

  // Interrupted reads and writes go on where they were; poll() is never restarted.
  for (int signal_number : kStopSignals) {
    if (!IgnoredAtStart(signal_number)) Install(signal_number, OnStopSignal, SA_RESTART);
  }
  // Ignoring is SIGWINCH's default anyway: it is always watched.
  Install(SIGWINCH, OnResizeSignal, SA_RESTART);

  int fatal_flags = static_cast<int>(SA_RESETHAND);
  stack_t fatal_stack{};
  fatal_stack.ss_sp = g_signals.fatal_stack;
  fatal_stack.ss_size = sizeof g_signals.fatal_stack;
  if (sigaltstack(&fatal_stack, nullptr) == 0) fatal_flags |= SA_ONSTACK;
  for (int signal_number : kFaultSignals) Install(signal_number, OnFatalSignal, fatal_flags);
  for (int signal_number : kOtherFatalSignals) {
    if (!IgnoredAtStart(signal_number)) Install(signal_number, OnFatalSignal, fatal_flags);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    if (!IgnoredAtStart(signal_number)) Install(signal_number, OnFatalSignal, fatal_flags);
  }
}

void SaveTerminalModes(const termios& modes) {
  g_signals.saved_modes_valid = 0;
  g_signals.saved_modes = modes;
  g_signals.saved_modes_valid = 1;
}

void SetRestoreSequence(std::string_view bytes) {
  g_signals.restore_armed = 0;
  const std::size_t length = std::min(bytes.size(), sizeof g_signals.restore_sequence);
  std::memcpy(g_signals.restore_sequence, bytes.data(), length);
  g_signals.restore_length = length;
  g_signals.restore_armed = 1;
}

void DisarmRestore() {
  g_signals.restore_armed = 0;
}

void EmergencyRestore() {
  if (g_signals.restore_armed != 0) {
    g_signals.restore_armed = 0;
    const ssize_t ignored =
        write(STDOUT_FILENO, g_signals.restore_sequence, g_signals.restore_length);
    (void)ignored;
  }
  if (g_signals.saved_modes_valid != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_signals.saved_modes);
  }
}

int SignalWakeFd() {
  return g_signals.wake_pipe[0];
}

void DrainSignalWakeups() {
  if (g_signals.wake_pipe[0] < 0) return;
  char bytes[64];
  while (read(g_signals.wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

int PendingStopSignal() {
  return g_signals.stop_signal;
}

bool TakeResize() {
  if (g_signals.resized == 0) return false;
  g_signals.resized = 0;
  return true;
}
