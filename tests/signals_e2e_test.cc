// Signals that would end Starsift without a word (a broken pipe, a timer, a limit, a
// user signal) restore the terminal first and then end it by that same signal, so that
// whoever started it sees what happened and gets a usable terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "pty_harness.h"

namespace {

// How the program ended, looked at without reaping it (WaitForExit does that, and its
// status cannot tell a death by signal N from an exit with 128 + N): "signal N", "exit
// N", or "running" at the deadline. Nothing is pumped meanwhile, as a pump reaps.
std::string HowItEnded(const PtyProgram& program) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kDefaultWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == program.pid) {
      const bool killed = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
      return (killed ? "signal " : "exit ") + std::to_string(info.si_status);
    }
    usleep(5 * 1000);
  }
  return "running";
}

using SignalsEndToEndTest = EndToEndTestWithParam<int>;

TEST_P(SignalsEndToEndTest, SignalRestoresTheTerminalAndEndsTheProgramByItself) {
  const int signal_number = GetParam();
  // The default action of SIGXCPU and SIGXFSZ leaves a core file.
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  StartInFolder({{"card.inf", "1\r\n"},
                 {"card.ovv", "Card 1\r\n"},
                 {"cardra.001", "3\r\n1\r\nRow 1\r\nRating: DUD\r\n"}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForDialog(program_)) << ScreenDump(program_);
  ASSERT_TRUE(program_.alternate_screen);
  termios modes;
  ASSERT_TRUE(TerminalModes(program_, modes));
  ASSERT_EQ(modes.c_lflag & (ECHO | ICANON), 0u) << "not in the program's own modes";

  kill(program_.pid, signal_number);
  EXPECT_EQ(HowItEnded(program_), "signal " + std::to_string(signal_number));
  EXPECT_EQ(WaitForExit(program_), 128 + signal_number) << ScreenDump(program_);
  EXPECT_TRUE(TerminalModesRestored(program_)) << "echo or canonical mode left off";
  EXPECT_FALSE(program_.alternate_screen) << "still on the alternate screen";
  EXPECT_TRUE(program_.cursor_visible) << "cursor left hidden";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsEndToEndTest,
                         testing::Values(SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                                         SIGVTALRM, SIGPROF),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
