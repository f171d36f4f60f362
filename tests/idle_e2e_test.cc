// An idle Starsift sleeps: at every place where it waits for the user it wakes only for
// a key, a resize or a signal, not on a timer. Counted with the voluntary context
// switches of /proc/PID/status, each of which is one time the program went to sleep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "pty_harness.h"

namespace {

constexpr char kHitAnyKey[] = "Hit any key to return to system";
// How long each wait is watched, and how many wake-ups it may show in that time: a
// timer polling every 10 ms would show about 150.
constexpr int kWatchMilliseconds = 1500;
constexpr long kWakeUpsAllowed = 2;

// One card of `blocks` entries rated DUD, which the dialog's initial criteria match:
// five listed rows each, so more than four fill a page.
std::vector<FileBytes> DudCollection(int blocks) {
  std::string card;
  for (int block = 1; block <= blocks; ++block) {
    card += "1\r\nRow " + std::to_string(block) + "\r\nRating: DUD\r\n";
  }
  return {{"card.inf", "1\r\n"},
          {"card.ovv", "Card 1\r\n"},
          {"cardra.001", std::to_string(3 * blocks) + "\r\n" + card}};
}

// The program's voluntary context switches so far; -1 when they cannot be read.
long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// How often the program woke up while left alone for the given time.
long WakeUpsWhileIdle(const PtyProgram& program, int milliseconds) {
  const long before = VoluntarySwitches(program.pid);
  usleep(static_cast<useconds_t>(milliseconds) * 1000);
  const long after = VoluntarySwitches(program.pid);
  return before < 0 || after < 0 ? -1 : after - before;
}

struct Wait {
  const char* name;
  std::vector<FileBytes> files;
  // Brings the program to the wait; false when it does not get there.
  std::function<bool(PtyProgram&)> reach;
};

const std::vector<Wait>& Waits() {
  static const std::vector<Wait> waits = {
      {"criteria dialog", DudCollection(1),
       [](PtyProgram& program) { return WaitForDialog(program); }},
      {"rating field", DudCollection(1),
       [](PtyProgram& program) {
         if (!WaitForDialog(program)) return false;
         SendText(program, "r");
         return WaitForCell(program, 7, 56, U'█', 15, 7);  // the field's cursor
       }},
      {"page break", DudCollection(8),
       [](PtyProgram& program) {
         return AcceptDialog(program) && WaitForText(program, "Row 4") &&
                !ScreenHasText(program, "Row 5");
       }},
      {"final wait", DudCollection(1),
       [](PtyProgram& program) { return AcceptDialog(program) && WaitForText(program, "Row 1"); }},
      {"find prompt", DudCollection(8),
       [](PtyProgram& program) {
         if (!AcceptDialog(program) || !WaitForText(program, "Row 4")) return false;
         SendText(program, "/Ro");
         return WaitForRowText(program, 24, "/Ro█");
       }},
      {"text not found", DudCollection(8),
       [](PtyProgram& program) {
         if (!AcceptDialog(program) || !WaitForText(program, "Row 4")) return false;
         SendText(program, "/nowhere\r");
         return WaitForRowText(program, 24, "Not found: nowhere");
       }},
      {"fatal error stop",
       {{"card.ovv", "A\r\n"}, {"cardra.001", "0\r\n"}},
       [](PtyProgram& program) {
         if (!AcceptDialog(program) || !WaitForText(program, kHitAnyKey)) return false;
         PumpFor(program, 600);  // past the pause that comes before the wait for a key
         return true;
       }},
  };
  return waits;
}

using IdleEndToEndTest = EndToEndTestWithParam<std::size_t>;

// Each wait in a test of its own, so that they are watched side by side.
TEST_P(IdleEndToEndTest, TheWaitSleepsUntilSomethingHappens) {
  const Wait& wait = Waits()[GetParam()];
  StartInFolder(wait.files);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait.reach(program_)) << ScreenDump(program_);
  PumpFor(program_, 200);  // the last output drawn, the program is in its wait
  ASSERT_FALSE(program_.exited) << ScreenDump(program_);

  const long wake_ups = WakeUpsWhileIdle(program_, kWatchMilliseconds);
  std::cout << "[ idle     ] " << wait.name << ": " << wake_ups << " wake-ups in "
            << kWatchMilliseconds << " ms\n";
  RecordProperty("wake_ups", std::to_string(wake_ups));
  EXPECT_GE(wake_ups, 0) << "no /proc/" << program_.pid << "/status";
  EXPECT_LE(wake_ups, kWakeUpsAllowed);
  // Asleep, not stuck: Ctrl-C still ends it at once.
  SendBytes(program_, "\x03");
  EXPECT_EQ(WaitForExit(program_, 2000), 128 + SIGINT) << ScreenDump(program_);
}

INSTANTIATE_TEST_SUITE_P(Waits, IdleEndToEndTest, testing::Range<std::size_t>(0, Waits().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           std::string name = Waits()[param.param].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
