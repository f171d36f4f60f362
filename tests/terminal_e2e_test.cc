// Starsift as a terminal program: its size notice and redraws, colours and glyphs on
// different terminals and locales, the terminal restored after signals, and its
// refusals and options. Written to hold whether the first screen is the criteria
// dialog or, while that is missing, the results screen: both carry the title bar.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e_fixture.h"
#include "program_run.h"

namespace {

constexpr int kYellow = 14;
constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kBrightWhite = 15;
constexpr char kTitle[] = "Starsift v1.0";
constexpr int kTitleColumn = 34;  // where the title bar's text begins

std::vector<FileBytes> Collection(const std::string& card_text, int card_count = 1) {
  std::string titles;
  for (int card = 1; card <= card_count; ++card) titles += "Card " + std::to_string(card) + "\r\n";
  return {{"card.inf", std::to_string(card_count) + "\r\n"},
          {"card.ovv", titles},
          {"cardra.001", card_text}};
}

// One card of `blocks` entries rated DUD, which the dialog's initial criteria match:
// five listed rows each, so more than four fill a page.
std::vector<FileBytes> DudCollection(int blocks) {
  std::string card;
  for (int block = 1; block <= blocks; ++block) {
    card += "1\r\nRow " + std::to_string(block) + "\r\nRating: DUD\r\n";
  }
  return Collection(std::to_string(3 * blocks) + "\r\n" + card);
}

// Terminal options for a test: the size, TERM and LC_ALL, and the arguments.
PtyOptions Terminal(int rows, int columns, const char* term = "xterm-256color",
                    const char* lc_all = "C.UTF-8", std::vector<std::string> arguments = {}) {
  PtyOptions options;
  options.rows = rows;
  options.columns = columns;
  options.term = term;
  options.lc_all = lc_all;
  options.arguments = std::move(arguments);
  return options;
}

class TerminalEndToEndTest : public EndToEndTest {
 protected:
  void Start(const std::vector<FileBytes>& files, PtyOptions options = {}) {
    StartInFolder(files, std::move(options));
  }

  void ReachResults() { ASSERT_TRUE(AcceptDialog(program_)) << ScreenDump(program_); }

  // While the program runs the terminal is in its own modes: no echo, no line editing.
  void ExpectProgramModes() {
    termios modes;
    ASSERT_TRUE(TerminalModes(program_, modes));
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u);
  }

  // After the program the terminal is as a shell expects it.
  void ExpectTerminalRestored() {
    EXPECT_TRUE(TerminalModesRestored(program_));
    EXPECT_FALSE(program_.alternate_screen);
    EXPECT_TRUE(program_.cursor_visible);
  }
};

TEST_F(TerminalEndToEndTest, SmallTerminalShowsTheNoticeUntilTheScreenFits) {
  Start(DudCollection(1), Terminal(20, 60));
  ASSERT_TRUE(
      WaitForRowText(program_, 1, "Starsift needs a terminal of at least 80 × 24; this one is"))
      << ScreenDump(program_);
  // The notice's second row may still be on its way.
  const char second_row[] = "60 × 20. Enlarge the window, or press Ctrl-C to leave. ";
  WaitForRowText(program_, 2, second_row);
  EXPECT_EQ(ScreenRowText(program_, 2).find(second_row), 0u) << ScreenDump(program_);
  EXPECT_FALSE(ScreenHasText(program_, kTitle));

  ResizeTerminal(program_, 25, 80);
  ASSERT_TRUE(WaitForRowText(program_, 25, kTitle)) << ScreenDump(program_);
  EXPECT_TRUE(WaitForCell(program_, 24, 80, ' ', kYellow, kBlue)) << ScreenDump(program_);
  EXPECT_FALSE(ScreenHasText(program_, "needs a terminal"));

  // Larger: the whole screen again, at the top left. Many terminals reflow or lose
  // their content on a resize; wiping it here shows that the program draws it all anew.
  const std::string first_row = ScreenRowText(program_, 1);
  vterm_input_write(program_.vterm, "\x1b[2J", 4);
  ResizeTerminal(program_, 30, 100);
  ASSERT_TRUE(WaitForCell(program_, 25, kTitleColumn, 'S', kBrightWhite, kRed))
      << ScreenDump(program_);
  EXPECT_EQ(ScreenColourRuns(program_, 25, 1, 80), "1-80: 15/4");
  EXPECT_EQ(ScreenRowText(program_, 1).substr(0, first_row.size()), first_row);
  // Below the screen, only the key hints on row 26.
  EXPECT_EQ(ScreenRowText(program_, 27), std::string(100, ' '));

  // Smaller again by one column: the notice is back.
  ResizeTerminal(program_, 25, 79);
  EXPECT_TRUE(WaitForText(program_, "this one is 79 × 25")) << ScreenDump(program_);
  EXPECT_FALSE(ScreenHasText(program_, kTitle));
}

TEST_F(TerminalEndToEndTest, KeysTypedWhileTheNoticeStandsAreRefused) {
  Start(DudCollection(1), Terminal(20, 80));
  ASSERT_TRUE(WaitForText(program_, "this one is 80 × 20")) << ScreenDump(program_);
  // "c" cancels the dialog, and on the results screen it ends the final wait: either
  // way it would end the program. Typed blind, each is refused with a beep and dropped.
  SendText(program_, "c");
  ASSERT_TRUE(WaitUntil(program_, [&] { return program_.bells == 1; })) << program_.bells;
  SendText(program_, "cc");
  ASSERT_TRUE(WaitUntil(program_, [&] { return program_.bells == 3; })) << program_.bells;
  EXPECT_TRUE(ScreenHasText(program_, "needs a terminal"));

  // Enlarged, the program goes on as if nothing was typed, and takes keys from now on.
  ResizeTerminal(program_, 25, 80);
  ASSERT_TRUE(WaitForRowText(program_, 25, kTitle)) << ScreenDump(program_);
  PumpFor(program_, 300);
  EXPECT_FALSE(program_.exited) << ScreenDump(program_);
  EXPECT_EQ(program_.bells, 3);
  SendText(program_, "c");
  EXPECT_EQ(WaitForExit(program_), 0) << ScreenDump(program_);
}

TEST_F(TerminalEndToEndTest, ColoursFollowTheTerminalsDepth) {
  const struct {
    const char* term;
    // Yellow on blue and the title bar's bright white on red, as libvterm's palette
    // indexes (ANSI order, 8-15 bright) and bold.
    int yellow_index;
    int white_index;
    bool bold;
  } cases[] = {
      {"xterm-256color", 11, 15, false},  // 16 colours and more: real bright colours
      {"xterm", 3, 7, true},              // 8 colours: bold over the base colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    StopAndRemove();
    Start(DudCollection(1), Terminal(25, 80, c.term));
    ASSERT_TRUE(WaitForCell(program_, 25, kTitleColumn, 'S', kBrightWhite, kRed))
        << ScreenDump(program_);
    ASSERT_TRUE(WaitForCell(program_, 24, 80, ' ', kYellow, kBlue)) << ScreenDump(program_);
    const CellLook screen = ScreenCellLook(program_, 24, 80);
    EXPECT_EQ(screen.foreground_index, c.yellow_index);
    EXPECT_EQ(screen.background_index, 4);
    EXPECT_EQ(screen.bold, c.bold);
    const CellLook title = ScreenCellLook(program_, 25, kTitleColumn);
    EXPECT_EQ(title.foreground_index, c.white_index);
    EXPECT_EQ(title.background_index, 1);
    EXPECT_EQ(title.bold, c.bold);
  }
}

// A terminal without colour, and NO_COLOR set and not empty on one with colour, give the
// monochrome scheme: the title bar in reverse video, no colour anywhere.
TEST_F(TerminalEndToEndTest, WithoutColourTheTitleBarIsInReverseVideo) {
  const struct {
    const char* term;
    std::vector<std::string> environment;
    bool monochrome;
  } cases[] = {
      {"vt100", {}, true},
      {"xterm-256color", {"NO_COLOR=1"}, true},
      {"xterm", {"NO_COLOR=yes"}, true},
      {"xterm-256color", {"NO_COLOR="}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.environment.empty() ? "" : " " + c.environment[0]));
    StopAndRemove();
    PtyOptions options = Terminal(25, 80, c.term);
    options.extra_environment = c.environment;
    Start(DudCollection(1), options);
    ASSERT_TRUE(WaitForRowText(program_, 25, kTitle)) << ScreenDump(program_);
    const CellLook title = ScreenCellLook(program_, 25, kTitleColumn);
    const CellLook screen = ScreenCellLook(program_, 24, 80);
    if (c.monochrome) {
      EXPECT_TRUE(title.reverse);
      EXPECT_EQ(title.foreground, kDefaultColour);
      EXPECT_FALSE(screen.reverse);
      EXPECT_EQ(screen.background, kDefaultColour);
    } else {
      EXPECT_FALSE(title.reverse);
      EXPECT_EQ(title.foreground, kBrightWhite);
      EXPECT_EQ(title.background, kRed);
      EXPECT_EQ(screen.background, kBlue);
    }
  }
}

// Code page 437 bytes from a card file: every glyph in a UTF-8 locale; otherwise lines
// through the line-drawing set and plain letters, never the raw bytes.
TEST_F(TerminalEndToEndTest, GlyphsFollowTheLocale) {
  const struct {
    const char* lc_all;
    const char* shown;
  } cases[] = {
      {"C.UTF-8", "Café ╔═╗ ↑ ½"},
      {"C", "Cafe ┌─┐ ^ /"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lc_all);
    StopAndRemove();
    Start(Collection("3\r\n1\r\nCaf\x82 \xC9\xCD\xBB \x18 \xAB\r\nRating: DUD\r\n"),
          Terminal(25, 80, "xterm-256color", c.lc_all));
    ReachResults();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitForText(program_, c.shown)) << ScreenDump(program_);
    EXPECT_TRUE(WaitForText(program_, "────────")) << ScreenDump(program_);  // the rule
  }
}

// A compiled ISO 8859-1 locale in a fresh folder, to be named by LOCPATH (Debian ships
// none); empty when localedef is missing or fails.
std::string MakeLatin1Locale() {
  const std::string folder = MakeCardDirectory({});
  if (folder.empty()) return "";
  const std::string command =
      "localedef -i en_US -f ISO-8859-1 " + folder + "/en_US.ISO-8859-1 >/dev/null 2>&1";
  // localedef fails with warnings on some systems and still writes the locale.
  [[maybe_unused]] const int status = std::system(command.c_str());
  if (access((folder + "/en_US.ISO-8859-1/LC_CTYPE").c_str(), R_OK) != 0) {
    RemoveCardDirectory(folder);
    return "";
  }
  return folder;
}

// In a locale whose character set has a glyph, the glyph is shown in that character set;
// lines it lacks come through the line-drawing set, the rest as stand-ins.
TEST_F(TerminalEndToEndTest, ALatin1LocaleShowsTheGlyphsItHas) {
  const std::string locales = MakeLatin1Locale();
  if (locales.empty()) GTEST_SKIP() << "localedef could not make en_US.ISO-8859-1";
  PtyOptions options = Terminal(25, 80, "xterm-256color", "en_US.ISO-8859-1");
  options.extra_environment = {"LOCPATH=" + locales};
  options.latin1 = true;
  Start({{"card.inf", "1\r\n"},
         {"card.ovv", "Caf\x82 \xE1\r\n"},
         {"cardra.001", "3\r\n1\r\n\xC9\xCD\xBB \x18 \xAB \xF8\r\nRating: DUD\r\n"}},
        options);
  ReachResults();
  if (!HasFatalFailure()) {
    EXPECT_TRUE(WaitForText(program_, "Café ß")) << ScreenDump(program_);
    EXPECT_TRUE(WaitForText(program_, "┌─┐ ^ ½ °")) << ScreenDump(program_);
    EXPECT_TRUE(WaitForText(program_, "────────")) << ScreenDump(program_);  // the rule
    // The terminal got the letters as ISO 8859-1 bytes, not as UTF-8.
    EXPECT_NE(program_.output.find("Caf\xE9 \xDF"), std::string::npos);
    EXPECT_EQ(program_.output.find("\xC3\xA9"), std::string::npos);
  }
  StopAndRemove();
  RemoveCardDirectory(locales);
}

TEST_F(TerminalEndToEndTest, SignalsEndTheProgramWithTheTerminalRestored) {
  // The crash signals would otherwise leave core files behind.
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const struct {
    const char* name;
    int signal_number;  // 0: Ctrl-C typed on the keyboard
    int status;
  } cases[] = {
      {"Ctrl-C", 0, 128 + SIGINT},         {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},    {"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
      {"SIGABRT", SIGABRT, 128 + SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopAndRemove();
    Start(DudCollection(1));
    ASSERT_TRUE(WaitForRowText(program_, 25, kTitle)) << ScreenDump(program_);
    ASSERT_TRUE(program_.alternate_screen);
    ExpectProgramModes();
    if (c.signal_number == 0) {
      SendBytes(program_, "\x03");
    } else {
      kill(program_.pid, c.signal_number);
    }
    EXPECT_EQ(WaitForExit(program_), c.status) << ScreenDump(program_);
    ExpectTerminalRestored();
  }
}

TEST_F(TerminalEndToEndTest, CtrlCInAPagePauseRestoresTheTerminal) {
  Start(DudCollection(8));
  ReachResults();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForText(program_, "Row 4")) << ScreenDump(program_);
  PumpFor(program_, 200);
  ASSERT_FALSE(program_.exited);
  ASSERT_FALSE(ScreenHasText(program_, "Row 5")) << "no page pause:" << ScreenDump(program_);
  ExpectProgramModes();

  SendBytes(program_, "\x03");
  EXPECT_EQ(WaitForExit(program_), 128 + SIGINT) << ScreenDump(program_);
  ExpectTerminalRestored();
}

// A terminal that goes away ends the program even when its hang-up signal is ignored
// (as under nohup): reading from it then fails at once, again and again.
TEST_F(TerminalEndToEndTest, LostTerminalEndsTheProgram) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGHUP, &ignore, &before);
  Start(DudCollection(1));
  sigaction(SIGHUP, &before, nullptr);
  ASSERT_TRUE(WaitForRowText(program_, 25, kTitle)) << ScreenDump(program_);

  close(program_.master);
  program_.master = -1;
  int status = 0;
  pid_t ended = 0;
  WaitUntil(program_, [&] { return (ended = waitpid(program_.pid, &status, WNOHANG)) != 0; });
  ASSERT_EQ(ended, program_.pid) << "still running after the terminal went away";
  program_.exited = true;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

// A terminal that cannot show the screen is refused with one line, and the options
// answer without drawing: in neither case does an escape sequence reach the terminal.
TEST_F(TerminalEndToEndTest, RefusalsAndOptionsLeaveTheTerminalAlone) {
  const struct {
    const char* term;
    std::vector<std::string> arguments;
    int status;
    const char* shown;
  } cases[] = {
      {"dumb", {}, 2, "starsift: the terminal type \"dumb\" cannot move the cursor"},
      {"no-such-terminal", {}, 2, "starsift: the terminal type \"no-such-terminal\" is unknown"},
      {"xterm-256color", {"--version"}, 0, "starsift 1.0"},
      {"xterm-256color", {"-V"}, 0, "starsift 1.0"},
      {"xterm-256color", {"--help"}, 0, "Examples:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term + (c.arguments.empty() ? "" : " " + c.arguments[0]));
    StopAndRemove();
    Start(DudCollection(1), Terminal(25, 80, c.term, "C.UTF-8", c.arguments));
    EXPECT_EQ(WaitForExit(program_), c.status) << ScreenDump(program_);
    EXPECT_TRUE(ScreenHasText(program_, c.shown)) << ScreenDump(program_);
    EXPECT_EQ(program_.output.find('\x1b'), std::string::npos) << program_.output;
  }
}

TEST(TerminalWithoutTerminalTest, AnswersOptionsAndRefusesToRunWithoutATerminal) {
  const std::string directory = MakeCardDirectory(DudCollection(1));
  ASSERT_FALSE(directory.empty());
  const std::string usage =
      "Usage: starsift [DIR]\n"
      "  or:  starsift --print CRITERION [--json] [DIR]\n"
      "  or:  starsift --json CRITERION [DIR]\n"
      "  or:  starsift --check [DIR]\n";
  const std::string try_help = "Try 'starsift --help'.\n";
  const std::vector<std::string> help = {usage,
                                         "  -p, --print=CRITERION  ",
                                         "  -j, --json             ",
                                         "  -m, --match=TEXT       ",
                                         "      --sort=ORDER       ",
                                         "  -c, --count            ",
                                         "      --summary          ",
                                         "  or:  starsift --count CRITERION [DIR]\n",
                                         "  or:  starsift --summary CRITERION [--json] [DIR]\n",
                                         "starsift --json --sort=best all | head",
                                         "starsift -m Kestrel --summary all",
                                         "      --check            ",
                                         "  -h, --help             ",
                                         "  -V, --version          ",
                                         "card.inf",
                                         "card.ovv",
                                         "cardra.001",
                                         "  e  Equal",
                                         "  l  Less",
                                         "  g  Greater",
                                         "  b  Between",
                                         "  r ",
                                         "  a ",
                                         "  o  OK",
                                         "  c  Cancel",
                                         "D U / . * - 0-9 and blank",
                                         "Backspace",
                                         "Enter",
                                         "shows the next page",
                                         "Esc leaves the field",
                                         "PgUp the page before, Home the first, End the last",
                                         "/ finds a text",
                                         "80 columns by 24 rows",
                                         "names the dialog's keys",
                                         "FILE:LINE:COLUMN: error: MESSAGE",
                                         "FILE:LINE:COLUMN: warning: MESSAGE",
                                         "Exit status: 0 when",
                                         "Examples:\n"};
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly, or (when `out_has` is set) a part of it
    std::vector<std::string> out_has;
    std::string err;
  } cases[] = {
      {{},
       2,
       "",
       {},
       "starsift: standard input and output must be a terminal; use --print CRITERION to list "
       "entries without one\n"},
      {{"--version"}, 0, "starsift 1.0\n", {}, ""},
      {{"-V"}, 0, "starsift 1.0\n", {}, ""},
      {{"--help"}, 0, "", help, ""},
      {{"-h"}, 0, "", help, ""},
      // As GNU programs do, --help and --version answer at once, whatever follows.
      {{"--help", "--version"}, 0, "", help, ""},
      {{"--version", "--bogus"}, 0, "starsift 1.0\n", {}, ""},
      {{"--bogus"}, 2, "", {}, "starsift: unknown option '--bogus'\n" + try_help},
      {{"--bogus", "--help"}, 2, "", {}, "starsift: unknown option '--bogus'\n" + try_help},
      {{"-hx"}, 0, "", help, ""},
      {{"-xh"}, 2, "", {}, "starsift: unknown option '-x'\n" + try_help},
      {{"card\x1b[2J"}, 2, "", {}, "starsift: no card folder 'card\\x1b[2J'\n"},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& argument : c.arguments) name += " " + argument;
    SCOPED_TRACE("starsift" + name);
    const ProgramRun run = RunWithoutTerminal(c.arguments, directory);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.out_has.empty()) {
      EXPECT_EQ(run.out, c.out);
    } else {
      for (const auto& part : c.out_has) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " missing in:\n" << run.out;
      }
    }
  }
  RemoveCardDirectory(directory);
}

}  // namespace
