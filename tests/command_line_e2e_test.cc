// The program's command-line forms, run as a user runs them: --print and --check with no
// terminal at all, a card folder named on the command line, and the diagnosis on standard
// error after a fatal stop on the full screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"

namespace {

const std::string kTryHelp = "Try 'starsift --help'.\n";

// A usage error is one line that says what is wrong and one that points to --help; a
// card folder that cannot be used is one line. Neither writes anything on standard
// output.
TEST(CommandLineEndToEndTest, UsageErrorsEndWithStatusTwoAndTouchNothing) {
  const std::string sample = SampleDirectory();
  const struct {
    std::vector<std::string> arguments;
    std::string first_line;
    bool usage;  // followed by the pointer to --help
  } cases[] = {
      {{"--frobnicate"}, "starsift: unknown option '--frobnicate'", true},
      {{"--frob=3", "all"}, "starsift: unknown option '--frob'", true},
      {{"-x"}, "starsift: unknown option '-x'", true},
      {{"-jx", "all"}, "starsift: unknown option '-x'", true},
      {{"--=all"},
       "starsift: option '--' is ambiguous: --print, --json, --match, --sort, --count, --summary, "
       "--check, --export, --import, --force, --help, --version",
       true},
      {{"--json=yes", "all"}, "starsift: option '--json' takes no value", true},
      {{"--print"},
       "starsift: --print needs a criterion, such as '>=** 1/2', 'all' or '*..***'",
       true},
      {{"-p"}, "starsift: --print needs a criterion, such as '>=** 1/2', 'all' or '*..***'", true},
      {{"--print", "all", "--print", ">*"},
       "starsift: --print is given twice: one criterion at a time",
       true},
      {{"--check", "--print", "all"},
       "starsift: --check cannot be combined with --print or --json",
       true},
      {{"-j", "all", "--check"},
       "starsift: --check cannot be combined with --print or --json",
       true},
      {{"a", "b"}, "starsift: unexpected argument 'b'", true},
      {{"--print=all", sample, "b"}, "starsift: unexpected argument 'b'", true},
      {{"--print", "=**1/3"},
       "starsift: the rating '**1/3' is not written as a rating is (one * per star, then ' 1/4', "
       "' 1/2' or ' 3/4', '-' first below zero)",
       true},
      {{"--print", "~*"},
       "starsift: the criterion '~*' has no comparison: a criterion is =R, <R, >R, <=R, >=R, "
       "!=R, all or R1..R2, such as '>=** 1/2'",
       true},
      {{"--json", "=***********"},
       "starsift: the rating '***********' is longer than the 10 characters of a rating field",
       true},
      {{"--print", "=32768"},
       "starsift: the rating '32768' is too large: written in stars it would take more than "
       "32767 characters",
       true},
      {{"-p", "=\t*"},
       "starsift: the rating '\\t*' holds '\\t', which a rating field does not take (only D U / "
       ". * - 0-9 and blank)",
       true},
      {{"no-such-folder"}, "starsift: no card folder 'no-such-folder'", false},
      {{"--check", "card.inf"}, "starsift: 'card.inf' is not a folder", false},
      {{"--print", "all", "no-such-folder"}, "starsift: no card folder 'no-such-folder'", false},
      {{"no-such-folder", "-p", "all"}, "starsift: no card folder 'no-such-folder'", false},
      // After "--", and beginning with "-" and "*", an operand is the card folder here.
      {{"--", "-*..*"}, "starsift: no card folder '-*..*'", false},
      {{"-*..*"}, "starsift: no card folder '-*..*'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    const ProgramRun run = RunWithoutTerminal(c.arguments, sample);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.first_line + "\n" + (c.usage ? kTryHelp : ""));
  }
}

// Each way of writing an option does what its plain long form does: the same status and
// the same output, and nothing on standard error.
TEST(CommandLineEndToEndTest, EveryFormOfTheOptionsDoesWhatItsLongFormDoes) {
  const std::string sample = SampleDirectory();
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> long_form;
  } cases[] = {
      {{"--print=all"}, {"--print", "all"}},
      {{"-p", "all"}, {"--print", "all"}},
      {{"-pall"}, {"--print", "all"}},
      {{"--pri", "all"}, {"--print", "all"}},
      {{"--print", "all", sample}, {"--print", "all"}},
      {{sample, "--print", "all"}, {"--print", "all"}},
      {{"--print", "all", "--json"}, {"--json", "all"}},
      {{"--print", "--json", "all"}, {"--json", "all"}},
      {{"-j", "all"}, {"--json", "all"}},
      {{"-jp", "all", sample}, {"--json", "all"}},
      {{"all", sample, "--json"}, {"--json", "all"}},
      {{"-p", "-*..*"}, {"--print", "-*..*"}},
      {{"--print=-*..*"}, {"--print", "-*..*"}},
      {{"--print", "--", "-*..*"}, {"--print", "-*..*"}},
      {{"--json", "--", "-*..*"}, {"--json", "-*..*"}},
      {{"-j", "-*..*", sample}, {"--json", "-*..*"}},
      {{"--ch"}, {"--check"}},
      {{sample, "--check"}, {"--check"}},
      {{"-h"}, {"--help"}},
      {{"--he"}, {"--help"}},
      {{"--help", "--version"}, {"--help"}},
      {{"-V"}, {"--version"}},
      {{"--version", "cards"}, {"--version"}},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& argument : c.arguments) name += " [" + argument + "]";
    SCOPED_TRACE(name);
    const ProgramRun run = RunWithoutTerminal(c.arguments, sample);
    const ProgramRun long_form = RunWithoutTerminal(c.long_form, sample);
    EXPECT_EQ(long_form.status, 0);
    EXPECT_NE(long_form.out, "");
    EXPECT_EQ(run.status, long_form.status);
    EXPECT_EQ(run.out, long_form.out);
    EXPECT_EQ(run.err, "");
  }
  // The long forms themselves.
  EXPECT_TRUE(RunWithoutTerminal({"--print", "all"}, sample)
                  .out.starts_with("\nSaltmarsh Circuit #1 - Lantern Pavilion, Greywick\n---"));
  EXPECT_TRUE(RunWithoutTerminal({"--json", "all"}, sample).out.starts_with("{\"card\":1,"));
  const ProgramRun between = RunWithoutTerminal({"--json", "-*..*"}, sample);
  EXPECT_NE(between.out.find("\"rating\":\" 3/4\""), std::string::npos);
  EXPECT_EQ(between.out.find("\"rating\":\"*\""), std::string::npos);
  EXPECT_EQ(RunWithoutTerminal({"--version"}, sample).out, "starsift 1.0\n");
}

TEST(CommandLineEndToEndTest, PrintExitsAsGrepDoes) {
  const std::string sample = SampleDirectory();
  const ProgramRun found = RunWithoutTerminal({"--print", "=DUD", sample}, "/");
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.err, "");
  EXPECT_TRUE(found.out.starts_with("\nSaltmarsh Circuit #5 - Tidegate Arena, Portlen\n----"))
      << found.out;
  EXPECT_NE(found.out.find("\nRating: DUD\n"), std::string::npos);

  const ProgramRun none = RunWithoutTerminal({"--print", "3..2"}, sample);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  // Reversed bounds are noted, since they can match nothing.
  EXPECT_EQ(none.err,
            "starsift: note: '3..2' leaves no rating strictly between its bounds: the low one "
            "comes first, as in '2..3'\n");

  const ProgramRun json = RunWithoutTerminal({"--json", "=DUD"}, sample);
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(json.out.starts_with("{\"card\":5,\"title\":\"Saltmarsh Circuit #5")) << json.out;
}

TEST(CommandLineEndToEndTest, ACardFileErrorEndsWithStatusTwoAndItsDiagnosis) {
  const std::string directory =
      MakeCardDirectory({{"card.inf", "2\r\n"},
                         {"card.ovv", "A\r\nB\r\n"},
                         {"cardra.001", "2\r\n1\r\nRating: DUD\r\n3\r\nx\r\n"}});
  ASSERT_FALSE(directory.empty());
  const ProgramRun run = RunWithoutTerminal({"--print", "=DUD"}, directory);
  EXPECT_EQ(run.status, 2);
  // What was found before the failure is listed all the same; the block of card 1 that
  // runs past its end is warned of first.
  EXPECT_EQ(run.out, "\nA\n-\nRating: DUD\n");
  EXPECT_EQ(run.err,
            "starsift: warning: cardra.001:2: the block opened here runs past the end of card 1 "
            "(starsift --check lists every problem)\n"
            "starsift: cardra.001:6: Input past end of file (the file ends where line 2 of card 2 "
            "should be)\n");
  RemoveCardDirectory(directory);
}

// A collection with enough entries to fill any pipe many times over.
std::vector<FileBytes> LargeCollection() {
  std::string titles;
  std::string texts;
  for (int c = 1; c <= 30; ++c) {
    titles += "Card " + std::to_string(c) + "\r\n";
    texts += "3000\r\n";
    for (int b = 0; b < 1000; ++b) texts += "1\r\nA vs. B\r\nRating: ***\r\n";
  }
  return {{"card.inf", "30\r\n"}, {"card.ovv", titles}, {"cardra.001", texts}};
}

TEST(CommandLineEndToEndTest, AClosedPipeEndsQuietly) {
  const std::string directory = MakeCardDirectory(LargeCollection());
  ASSERT_FALSE(directory.empty());
  for (const char* form : {"--print", "--json"}) {
    SCOPED_TRACE(form);
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    const std::string err_path = directory + "/err";
    const pid_t pid = StartWithoutTerminal({form, "all"}, directory, pipe_ends[1], err_path);
    close(pipe_ends[1]);
    char first[100];
    EXPECT_GT(read(pipe_ends[0], first, sizeof first), 0);  // like head: a little, then gone
    close(pipe_ends[0]);
    EXPECT_EQ(Reap(pid), 0);
    EXPECT_EQ(ReadWhole(err_path), "");
  }
  RemoveCardDirectory(directory);
}

// Piped into another program, the full screen cannot start: it says why and points to
// the form that works without a terminal, and nothing goes down the pipe.
TEST(CommandLineEndToEndTest, TheFullScreenThroughAPipePointsToPrint) {
  const std::string directory = MakeCardDirectory({});
  ASSERT_FALSE(directory.empty());
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  const std::string err_path = directory + "/err";
  const pid_t pid = StartWithoutTerminal({SampleDirectory()}, directory, pipe_ends[1], err_path);
  close(pipe_ends[1]);
  std::string piped;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    piped.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_ends[0]);
  EXPECT_EQ(Reap(pid), 2);
  EXPECT_EQ(piped, "");
  EXPECT_EQ(ReadWhole(err_path),
            "starsift: standard input and output must be a terminal; use --print CRITERION to "
            "list entries without one\n");
  RemoveCardDirectory(directory);
}

TEST(CommandLineEndToEndTest, CheckReportsEachProblemAndASummary) {
  const ProgramRun sound = RunWithoutTerminal({"--check", SampleDirectory()}, "/");
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out, "42 cards in 4 files: no problems\n");
  EXPECT_EQ(sound.err, "");

  const std::string directory =
      MakeCardDirectory({{"card.inf", "1\r\n"},
                         {"card.ovv", "A\nB\n"},
                         {"cardra.001", "3\r\n1\r\nx\r\nRating: **1/3\r\n"}});
  ASSERT_FALSE(directory.empty());
  const ProgramRun broken = RunWithoutTerminal({"--check"}, directory);
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out,
            "card.ovv:1:1: warning: the file has LF line ends; card files need CR LF, e.g. "
            "unix2dos card.ovv\n"
            "cardra.001:4:9: warning: rating '**1/3' is not written as a rating is: it counts as "
            "5 stars, written '*****'\n"
            "1 card in 3 files: 2 problems\n");
  EXPECT_EQ(broken.err, "");
  RemoveCardDirectory(directory);
}

// The lines an editor's error list reads: FILE:LINE:COLUMN, a severity, by file in
// reading order and by line, a missing file at 1:1 and a folder named in the path.
TEST(CommandLineEndToEndTest, CheckLinesAreWhatAnEditorReads) {
  std::string titles;
  std::string texts = "4\r\n1\r\nRating: **1/3\r\n\xe2\x94\x80\r\nRating: *\r\n";
  for (int card = 1; card <= 31; ++card) titles += "T\r\n";
  for (int card = 2; card <= 30; ++card) texts += "0\r\n";
  const std::string directory =
      MakeCardDirectory({{"card.inf", "31\r\n"}, {"card.ovv", titles}, {"cardra.001", texts}});
  ASSERT_FALSE(directory.empty());
  // Named from the folder above it, so that the paths hold a folder.
  const std::size_t slash = directory.rfind('/');
  const std::string above = directory.substr(0, slash);
  const std::string cards = directory.substr(slash + 1);
  const ProgramRun run = RunWithoutTerminal({"--check", cards}, above);
  EXPECT_EQ(run.status, 1);
  // "@" stands for the folder.
  std::string expected =
      "@/cardra.001:3:9: warning: rating '**1/3' is not written as a rating is: it counts as 5 "
      "stars, written '*****'\n"
      "@/cardra.001:4:1: warning: text looks like UTF-8, not code page 437 (1 UTF-8 sequence); "
      "e.g. iconv -f UTF-8 -t CP437//TRANSLIT @/cardra.001\n"
      "@/cardra.001:5:1: warning: rating line outside every block: never listed (card 1); the "
      "block before it, opened by line 2 ('1'), ends on line 4\n"
      "@/cardra.002:1:1: error: File not found (no file of that name, in any letter case)\n"
      "30 cards in 3 files: 4 problems (1 file could not be read through)\n";
  for (std::size_t at; (at = expected.find('@')) != std::string::npos;) {
    expected.replace(at, 1, cards);
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  RemoveCardDirectory(directory);
}

// The fatal error stop presses on as before; once the terminal is restored, one line on
// standard error says where and why, with the fix.
TEST(CommandLineEndToEndTest, AFatalStopLeavesItsDiagnosisOnStandardError) {
  const std::string directory = MakeCardDirectory({{"card.inf", "4\r\n"},
                                                   {"card.ovv", "One\nTwo\nThree\n"},
                                                   {"cardra.001", "0\r\n0\r\n0\r\n0\r\n"}});
  ASSERT_FALSE(directory.empty());
  const std::string err_path = directory + "/err";
  PtyProgram program;
  ASSERT_TRUE(StartProgram(program, {.working_directory = directory,
                                     .arguments = {"-c", "exec \"$0\" 2>err", STARSIFT_BINARY},
                                     .binary = "/bin/sh"}))
      << program.error;
  ASSERT_TRUE(AcceptDialog(program)) << ScreenDump(program);
  ASSERT_TRUE(WaitForText(program, "Hit any key to return to system")) << ScreenDump(program);
  EXPECT_TRUE(ScreenHasText(program, "Input past end of file in module RATINGS  at address"));
  EXPECT_EQ(PressKeysUntilExit(program), 1);
  EXPECT_FALSE(program.alternate_screen);
  EXPECT_EQ(ReadWhole(err_path),
            "starsift: card.ovv:4: Input past end of file (the file has LF line ends; card files "
            "need CR LF, e.g. unix2dos card.ovv)\n");
  StopProgram(program);
  RemoveCardDirectory(directory);
}

TEST(CommandLineEndToEndTest, TheFullScreenReadsTheCardFolderNamed) {
  const std::string empty = MakeCardDirectory({});
  ASSERT_FALSE(empty.empty());
  PtyProgram program;
  ASSERT_TRUE(StartProgram(program, {.working_directory = empty, .arguments = {SampleDirectory()}}))
      << program.error;
  ASSERT_TRUE(AcceptDialog(program)) << ScreenDump(program);
  EXPECT_TRUE(WaitForText(program, "Saltmarsh Circuit #5 - Tidegate Arena, Portlen"))
      << ScreenDump(program);
  StopProgram(program);
  RemoveCardDirectory(empty);
}

}  // namespace
