#include "console/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

constexpr char kRestore[] = "<restored>";

// How a child process ended, and what it wrote to standard output.
struct ChildEnd {
  int status = 0;
  std::string output;
};

// Runs `body` in a child process whose standard output is a pipe (and, given a terminal,
// whose standard input is that terminal); its result is the child's exit code. Handlers
// installed there stay out of the test process.
ChildEnd RunInChild(const std::function<int()>& body, int terminal = -1) {
  int output[2];
  if (pipe(output) != 0) return {-1, "pipe failed"};
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(output[1], STDOUT_FILENO);
    if (terminal >= 0) dup2(terminal, STDIN_FILENO);
    close(output[0]);
    _exit(body());
  }
  close(output[1]);
  ChildEnd end;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(output[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) end.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  waitpid(pid, &end.status, 0);
  return end;
}

bool WakeFdReadable() {
  pollfd watched = {SignalWakeFd(), POLLIN, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::string(strsignal(WTERMSIG(status)));
  return "status " + std::to_string(status);
}

TEST(TerminalSignalsTest, StopRequestsAndResizesAreRecordedAndWakeThePoll) {
  const struct {
    int signal_number;
    int pending_stop;  // what PendingStopSignal gives afterwards
    bool resize;       // what TakeResize gives afterwards
  } cases[] = {
      {SIGINT, SIGINT, false},
      {SIGTERM, SIGTERM, false},
      {SIGHUP, SIGHUP, false},
      {SIGWINCH, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    const ChildEnd end = RunInChild([&c] {
      InstallTerminalSignals();
      if (SignalWakeFd() < 0) return 10;
      if (WakeFdReadable()) return 11;  // awake before any signal
      raise(c.signal_number);
      if (!WakeFdReadable()) return 12;
      if (PendingStopSignal() != c.pending_stop) return 13;
      if (TakeResize() != c.resize) return 14;
      if (TakeResize()) return 15;  // a resize is taken once
      DrainSignalWakeups();
      if (WakeFdReadable()) return 16;
      return 0;
    });
    EXPECT_EQ(Describe(end.status), "exit 0");
    EXPECT_EQ(end.output, "") << "a stop request or resize restored the terminal by itself";
  }
}

TEST(TerminalSignalsTest, ASecondStopRequestRestoresAndEndsAtOnce) {
  const ChildEnd end = RunInChild([] {
    InstallTerminalSignals();
    SetRestoreSequence(kRestore);
    raise(SIGTERM);
    raise(SIGINT);
    return 0;
  });
  EXPECT_EQ(Describe(end.status), "exit " + std::to_string(128 + SIGINT));
  EXPECT_EQ(end.output, kRestore);
}

// Each signal whose default ends the program puts the terminal back (the restore
// sequence written once, the saved modes set again) and then ends it by that signal.
TEST(TerminalSignalsTest, FatalSignalsRestoreTheTerminalAndEndByTheSameSignal) {
  const int cases[] = {SIGPIPE,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,  SIGXFSZ,
                       SIGVTALRM, SIGPROF, SIGQUIT, SIGABRT, SIGSEGV,  SIGBUS,
                       SIGFPE,    SIGILL,  SIGTRAP, SIGSYS,  SIGRTMIN, SIGRTMAX};
  for (const int signal_number : cases) {
    SCOPED_TRACE(strsignal(signal_number));
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const ChildEnd end = RunInChild(
        [signal_number] {
          termios modes;
          if (tcgetattr(STDIN_FILENO, &modes) != 0) return 10;
          SaveTerminalModes(modes);
          InstallTerminalSignals();
          SetRestoreSequence(kRestore);
          // What the program does to the terminal while it runs.
          modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
          if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return 11;
          raise(signal_number);
          return 0;
        },
        slave);
    EXPECT_EQ(Describe(end.status), "signal " + std::string(strsignal(signal_number)));
    EXPECT_EQ(end.output, kRestore);
    termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON))
        << "terminal modes left as the program set them";
    close(master);
    close(slave);
  }
}

TEST(TerminalSignalsTest, ARestoreDisarmedIsNotWrittenAgain) {
  const ChildEnd end = RunInChild([] {
    InstallTerminalSignals();
    SetRestoreSequence(kRestore);
    DisarmRestore();
    raise(SIGUSR1);
    return 0;
  });
  EXPECT_EQ(Describe(end.status), "signal " + std::string(strsignal(SIGUSR1)));
  EXPECT_EQ(end.output, "");
}

// A signal that whoever started the program ignored (as nohup does with SIGHUP) stays
// ignored; the faults are watched all the same, since a real fault is delivered even
// when ignored and would leave the terminal as the program set it.
TEST(TerminalSignalsTest, SignalsIgnoredAtStartStayIgnoredExceptFaults) {
  const struct {
    int signal_number;
    bool handled;
  } cases[] = {
      {SIGHUP, false},  {SIGINT, false},  {SIGTERM, false}, {SIGUSR1, false},
      {SIGPIPE, false}, {SIGALRM, false}, {SIGQUIT, false}, {SIGSEGV, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    const ChildEnd end = RunInChild([&c] {
      signal(c.signal_number, SIG_IGN);
      InstallTerminalSignals();
      SetRestoreSequence(kRestore);
      raise(c.signal_number);
      if (PendingStopSignal() != 0) return 10;
      if (WakeFdReadable()) return 11;
      struct sigaction now {};
      sigaction(c.signal_number, nullptr, &now);
      return now.sa_handler == SIG_IGN ? 0 : 12;
    });
    if (c.handled) {
      EXPECT_EQ(Describe(end.status), "signal " + std::string(strsignal(c.signal_number)));
      EXPECT_EQ(end.output, kRestore);
    } else {
      EXPECT_EQ(Describe(end.status), "exit 0");
      EXPECT_EQ(end.output, "");
    }
  }
}

}  // namespace
