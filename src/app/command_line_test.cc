/*
 * Checks how arguments become an Invocation or a one-line UsageError, and also the help text and
 * the check of the card folder. Most tests are tables: each row's arguments go through Read, the
 * variant is asked which of the two it holds, and then the fields or the message are compared.
 * Joined names the row in a failure, since many rows share one loop. The parser underneath keeps
 * its state in getopt's globals, so the rows also run as a long series of command lines read one
 * after another in one process.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Lets a row be written as a braced list. The vector needs to live only for the call: directory,
// import_file and the messages are strings of their own, not views into the arguments.
std::variant<Invocation, UsageError> Read(const std::vector<std::string_view>& arguments) {
  return ReadCommandLine(arguments);
}

// The brackets keep empty arguments and blanks visible: "-m" and "" become " [-m] []".
std::string Joined(const std::vector<std::string_view>& arguments) {
  std::string joined;
  for (const auto argument : arguments) joined += " [" + std::string(argument) + "]";
  return joined;
}

TEST(CommandLineTest, ReadsEachForm) {
  // Unset is the mode of a command line that reads no criterion. Only the mode is compared here;
  // the bounds of a range have a test of their own below.
  struct Case {
    std::vector<std::string_view> arguments;
    Command command;
    bool json;
    std::string directory;
    SearchMode mode;
  };
  // Rows worth tracing: in "--print --json <*", getopt_long first hands over "--json" as the value
  // of --print; the parser steps back, reads it as an option and takes "<*" from the operands.
  // "--print=--..*" keeps its value, because that is part of the same argument. "-5" alone is
  // handed to getopt_long as "5" and comes back as the folder "-5". "-V --bogus" succeeds because
  // the answer is returned before --bogus is read. "all d --json" shows that operands are placed
  // only after the last option is known.
  const std::vector<Case> cases = {
      {{}, Command::kFullScreen, false, ".", SearchMode::Unset},
      {{"cards"}, Command::kFullScreen, false, "cards", SearchMode::Unset},
      {{"--", "--odd-name"}, Command::kFullScreen, false, "--odd-name", SearchMode::Unset},
      {{"--help"}, Command::kHelp, false, ".", SearchMode::Unset},
      {{"--version"}, Command::kVersion, false, ".", SearchMode::Unset},
      {{"--print", "all"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"--print", ">=** 1/2", "cards"}, Command::kPrint, false, "cards", SearchMode::AtLeast},
      {{"--json", "=DUD"}, Command::kPrint, true, ".", SearchMode::EqualTo},
      {{"--print", "--json", "<*"}, Command::kPrint, true, ".", SearchMode::LessThan},
      {{"--json", "--print", "!=*", "d"}, Command::kPrint, true, "d", SearchMode::OtherThan},
      {{"--check"}, Command::kCheck, false, ".", SearchMode::Unset},
      {{"--check", "cards"}, Command::kCheck, false, "cards", SearchMode::Unset},
      // Values after "=" or in the next argument, abbreviations, short options.
      {{"--print=all"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"--print=<*", "d"}, Command::kPrint, false, "d", SearchMode::LessThan},
      {{"--pri", "all"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"--p=all"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"--js", "all"}, Command::kPrint, true, ".", SearchMode::AnyRating},
      {{"--ch"}, Command::kCheck, false, ".", SearchMode::Unset},
      {{"-p", "all"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"-pall"}, Command::kPrint, false, ".", SearchMode::AnyRating},
      {{"-j", "all"}, Command::kPrint, true, ".", SearchMode::AnyRating},
      {{"-jp", ">*", "d"}, Command::kPrint, true, "d", SearchMode::GreaterThan},
      {{"-h"}, Command::kHelp, false, ".", SearchMode::Unset},
      {{"-V"}, Command::kVersion, false, ".", SearchMode::Unset},
      {{"--he"}, Command::kHelp, false, ".", SearchMode::Unset},
      // Options before and after the operands.
      {{"--print", "all", "--json"}, Command::kPrint, true, ".", SearchMode::AnyRating},
      {{"d", "--print", "all"}, Command::kPrint, false, "d", SearchMode::AnyRating},
      {{"--print", "all", "d"}, Command::kPrint, false, "d", SearchMode::AnyRating},
      {{"d", "--check"}, Command::kCheck, false, "d", SearchMode::Unset},
      {{"all", "d", "--json"}, Command::kPrint, true, "d", SearchMode::AnyRating},
      {{"d", "-p", "all", "-j"}, Command::kPrint, true, "d", SearchMode::AnyRating},
      {{"--check", "--check"}, Command::kCheck, false, ".", SearchMode::Unset},
      // --help and --version answer as soon as they are read, whatever follows.
      {{"--help", "--version"}, Command::kHelp, false, ".", SearchMode::Unset},
      {{"-V", "--bogus", "a", "b"}, Command::kVersion, false, ".", SearchMode::Unset},
      {{"cards", "--help"}, Command::kHelp, false, ".", SearchMode::Unset},
      // Criteria that begin with "-": the value of -p or --print is one whatever it
      // begins with, unless it is an argument of its own beginning with "--".
      {{"--print", "-*..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"-p", "-*..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"-p-*..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"--print=-*..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"--print", "-DUD..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"--print=--..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"--print", "--", "-* .. *", "-"}, Command::kPrint, false, "-", SearchMode::Between},
      {{"--print", "--json", "-*..*"}, Command::kPrint, true, ".", SearchMode::Between},
      // ... and an operand beginning with "-" and "*", a digit, "." or a blank is one.
      {{"--json", "-*..*"}, Command::kPrint, true, ".", SearchMode::Between},
      {{"-j", "-1..1", "-"}, Command::kPrint, true, "-", SearchMode::Between},
      {{"-j", "-.5..*"}, Command::kPrint, true, ".", SearchMode::Between},
      {{"-j", "- 1/2..*"}, Command::kPrint, true, ".", SearchMode::Between},
      {{"-j", "-*..*", "-5"}, Command::kPrint, true, "-5", SearchMode::Between},
      {{"-5"}, Command::kFullScreen, false, "-5", SearchMode::Unset},
      {{"-j", "--", "-*..*"}, Command::kPrint, true, ".", SearchMode::Between},
      {{"--", "-*..*"}, Command::kFullScreen, false, "-*..*", SearchMode::Unset},
      {{"-j", "--", "all", "--check"}, Command::kPrint, true, "--check", SearchMode::AnyRating},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Joined(test.arguments));
    const auto read = Read(test.arguments);
    // The message is built only when the assertion fails, which is just when the variant holds a
    // UsageError; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<UsageError>(read).message;
    const Invocation& invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.command, test.command);
    EXPECT_EQ(invocation.json, test.json);
    EXPECT_EQ(invocation.directory, test.directory);
    EXPECT_EQ(invocation.criteria.mode, test.mode);
  }
}

TEST(CommandLineTest, ReadsTheFormsThatMakeAndMendACollection) {
  struct Case {
    std::vector<std::string_view> arguments;
    Command command;
    std::string directory;
    std::string import_file;
    bool force;
  };
  // "--import --json new" takes "--json" as the file name: only --print gives back a value that
  // begins with "--". A lone "-" is too short to count as an option, so it passes as a value.
  // --force may come before or after --import, since the two are compared once all the options are
  // read.
  const std::vector<Case> cases = {
      {{"--export"}, Command::kExport, ".", "", false},
      {{"--export", "cards"}, Command::kExport, "cards", "", false},
      {{"cards", "--exp"}, Command::kExport, "cards", "", false},
      {{"--import=cards.jsonl", "new"}, Command::kImport, "new", "cards.jsonl", false},
      {{"--import", "-", "new"}, Command::kImport, "new", "-", false},
      {{"new", "--import=-"}, Command::kImport, "new", "-", false},
      {{"--import", "--json", "new"}, Command::kImport, "new", "--json", false},
      {{"--force", "--import=x.jsonl", "new"}, Command::kImport, "new", "x.jsonl", true},
      {{"--imp=-", "--fo", "new"}, Command::kImport, "new", "-", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Joined(test.arguments));
    const auto read = Read(test.arguments);
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<UsageError>(read).message;
    const Invocation& invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.command, test.command);
    EXPECT_EQ(invocation.directory, test.directory);
    EXPECT_EQ(invocation.import_file, test.import_file);
    EXPECT_EQ(invocation.force, test.force);
  }
}

TEST(CommandLineTest, ReadsTheCriterionWhereverItStands) {
  // The same range in each way a criterion can arrive: as the next argument, after "=", joined to
  // the short option, at the end of a cluster, as an operand, and after "--". Where "-*" opens a
  // whole argument, it is passed to getopt_long without its "-" and has to be restored afterwards.
  const std::vector<std::vector<std::string_view>> forms = {
      {"--print", "-* 1/2..*"}, {"--print=-* 1/2..*"},   {"-p-* 1/2..*"},
      {"-jp", "-* 1/2..*"},     {"--json", "-* 1/2..*"}, {"--print", "--", "-* 1/2..*"},
      {"-j", "-* 1/2..*", "d"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(Joined(form));
    const auto read = Read(form);
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<UsageError>(read).message;
    // "-* 1/2" is minus one and a half: the sign covers the fraction too. A "-" lost on the way
    // would give 1.5. Both bounds are exact as floats, so they can be compared with EXPECT_EQ.
    EXPECT_EQ(std::get<Invocation>(read).criteria.low, -1.5f);
    EXPECT_EQ(std::get<Invocation>(read).criteria.high, 1.0f);
  }
}

TEST(CommandLineTest, RefusesWhatItCannotReadInOneLine) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;  // the whole message, or its start when it ends in "..."
  };
  // The messages for ambiguous names list the options in the order of the option table, so a new
  // option changes the "--=all" row, whose empty name fits every one of them. Which form is named
  // first also follows a fixed order, not the command line: "--check --print all" and "--print all
  // --check" give the same text. "-pj" is -p with the value "j", and "--print=" gives an empty
  // criterion, which is not the same as a missing one. "--json" alone gets the message of --print,
  // because both ask for the same criterion.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=3"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-jx", "all"}, "unknown option '-x'"},
      {{"-v"}, "unknown option '-v'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--bad\x1b[2J"}, "unknown option '--bad\\x1b[2J'"},
      // An empty name is ambiguous, and so is a first letter that two options share.
      {{"--=all"},
       "option '--' is ambiguous: --print, --json, --match, --sort, --count, --summary, "
       "--check, --export, --import, --force, --help, --version"},
      {{"--c", "all"}, "option '--c' is ambiguous: --count, --check"},
      {{"--s=best", "-p", "all"}, "option '--s' is ambiguous: --sort, --summary"},
      {{"--json=yes", "all"}, "option '--json' takes no value"},
      {{"--che=1"}, "option '--check' takes no value"},
      {{"--help=all"}, "option '--help' takes no value"},
      {{"a", "b"}, "unexpected argument 'b'"},
      {{"--check", "a", "b"}, "unexpected argument 'b'"},
      {{"--print", "all", "a", "b"}, "unexpected argument 'b'"},
      {{"--print=all", "a", "b"}, "unexpected argument 'b'"},
      {{"--print"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"-p"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--json"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--print", "--json"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--print", "--"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--print", "**"}, "the criterion '**' has no comparison..."},
      {{"--print=", "d"}, "the criterion is empty..."},
      {{"-pj"}, "the criterion 'j' has no comparison..."},
      {{"-p", "-j", "all"}, "the criterion '-j' has no comparison..."},
      {{"--print", "=**1/3"}, "the rating '**1/3' is not written as a rating is..."},
      {{"--print", "all", "--print", ">*"}, "--print is given twice: one criterion at a time"},
      {{"-p", "all", "--print=all"}, "--print is given twice: one criterion at a time"},
      {{"--check", "--print", "all"}, "--check cannot be combined with --print or --json"},
      {{"--print", "all", "--check"}, "--check cannot be combined with --print or --json"},
      {{"-j", "all", "--check"}, "--check cannot be combined with --print or --json"},
      // Making and mending a collection.
      {{"--import"}, "option '--import' needs a value"},
      {{"--import=cards.jsonl"},
       "--import needs the folder to write the collection into: --import=FILE DIR"},
      {{"--import", "-", "a", "b"}, "unexpected argument 'b'"},
      {{"--import=a", "--import=b", "d"}, "--import is given twice: one file at a time"},
      {{"--force", "d"}, "--force goes with --import, which it lets replace a collection"},
      {{"--export", "--force"}, "--force goes with --import, which it lets replace a collection"},
      {{"--export", "--check"}, "--export cannot be combined with --check"},
      {{"--export", "-j", "all"}, "--export cannot be combined with --print or --json"},
      {{"--import=-", "--export", "d"}, "--import cannot be combined with --export"},
      {{"--export=x"}, "option '--export' takes no value"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Joined(test.arguments));
    const auto read = Read(test.arguments);
    // ASSERT, because the std::get below would throw on an Invocation.
    ASSERT_TRUE(std::holds_alternative<UsageError>(read)) << test.message;
    const std::string& message = std::get<UsageError>(read).message;
    // Checked apart from the text, so that rows compared only by their start are covered to their
    // end.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The dots are a mark for this loop, not part of the message: the three are cut off and the
    // rest must be its beginning. Such rows quote errors made by the criterion parser, whose
    // further wording is left open here.
    if (test.message.ends_with("...")) {
      EXPECT_TRUE(message.starts_with(test.message.substr(0, test.message.size() - 3))) << message;
    } else {
      EXPECT_EQ(message, test.message);
    }
  }
}

// --match, --sort, --count and --summary: what to find and how to list it. --count and
// --summary ask for a criterion as --json does; --match goes with every form.
TEST(CommandLineTest, ReadsWhatToFindAndHowToListIt) {
  // The directory comes last and has a default, so that a row names it only when it differs from
  // ".".
  struct Case {
    std::vector<std::string_view> arguments;
    Command command;
    ListingOutput output;
    SortOrder sort;
    std::vector<Text> match;
    std::string directory = ".";
  };
  using enum ListingOutput;
  const Command full = Command::kFullScreen;
  const Command print = Command::kPrint;
  // The value of -m is taken as it stands: "-*" gets back the "-" it was passed without, and
  // "--json" is a text to look for, not an option. In "-cm x all", m ends the cluster and takes
  // "x", which leaves "all" as the criterion. --count and --summary win over the plain listing
  // when --print or --json is given as well, so "-p all --co" is a count. "--so" and "--su" are
  // the shortest forms that tell --sort from --summary.
  const std::vector<Case> cases = {
      {{"-m", "Kestrel"}, full, kEntries, SortOrder::kCard, {"Kestrel"}},
      {{"cards", "--match=Kestrel"}, full, kEntries, SortOrder::kCard, {"Kestrel"}, "cards"},
      {{"-m", "a", "--mat", "b", "-p", "all"}, print, kEntries, SortOrder::kCard, {"a", "b"}},
      {{"-m", "-*"}, full, kEntries, SortOrder::kCard, {"-*"}},
      {{"-m", "--json"}, full, kEntries, SortOrder::kCard, {"--json"}},
      {{"--count", "all"}, print, kCount, SortOrder::kCard, {}},
      {{"-c", ">*", "d"}, print, kCount, SortOrder::kCard, {}, "d"},
      {{"-cm", "x", "all"}, print, kCount, SortOrder::kCard, {"x"}},
      {{"-p", "all", "--co"}, print, kCount, SortOrder::kCard, {}},
      {{"--summary", "all", "--json"}, print, kSummary, SortOrder::kCard, {}},
      {{"--su", "-*..*", "d"}, print, kSummary, SortOrder::kCard, {}, "d"},
      {{"--sort=best", "-p", "all"}, print, kEntries, SortOrder::kBest, {}},
      {{"--json", "--sort", "worst", "all"}, print, kEntries, SortOrder::kWorst, {}},
      {{"--so=card", "-j", "all"}, print, kEntries, SortOrder::kCard, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Joined(test.arguments));
    const auto read = Read(test.arguments);
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<UsageError>(read).message;
    const Invocation& invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.command, test.command);
    EXPECT_EQ(invocation.output, test.output);
    EXPECT_EQ(invocation.sort, test.sort);
    // Compared as a whole, so several texts must also keep the order in which they were given.
    EXPECT_EQ(invocation.match, test.match);
    EXPECT_EQ(invocation.directory, test.directory);
  }
  // What is surprising about the criterion is told, for standard error.
  const auto noted = Read({"-c", "= 1/2"});
  ASSERT_TRUE(std::holds_alternative<Invocation>(noted));
  // A criterion with a note is still accepted: the note travels in the Invocation beside the
  // criteria instead of turning into an error.
  EXPECT_EQ(std::get<Invocation>(noted).notes.size(), 1u);
}

TEST(CommandLineTest, RefusesFindingAndListingThatCannotGoTogether) {
  // In "--summary -m x" the "x" belongs to --match, so no operand is left for the criterion.
  // "--summary all --sort=card" is refused although card is the default order: what counts is that
  // --sort was given, not its value. The names of the orders are matched exactly, hence the
  // refusal of "Best". --check is refused with --count as two forms at once, but with --match and
  // --sort by a separate check, as those two are not forms. With -c and -p together, the message
  // names --print or --json, since print is looked at before count.
  const struct {
    std::vector<std::string_view> arguments;
    std::string message;
  } cases[] = {
      {{"--count"}, "--count needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--summary", "-m", "x"},
       "--summary needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--count", "--summary", "all"}, "--count and --summary cannot be combined: one at a time"},
      {{"--sort=best", "-c", "all"},
       "--sort orders the entries of --print and --json, not --count"},
      {{"--summary", "all", "--sort=card"},
       "--sort orders the entries of --print and --json, not --summary"},
      {{"--sort=best"}, "--sort orders the entries of --print and --json: give one of them"},
      {{"--sort=high", "-p", "all"}, "--sort takes best, worst or card, not 'high'"},
      {{"--sort=Best", "-p", "all"}, "--sort takes best, worst or card, not 'Best'"},
      {{"--sort=best", "--sort=worst", "-p", "all"}, "--sort is given twice: one order at a time"},
      {{"--sort"}, "option '--sort' needs a value"},
      {{"-m"}, "option '--match' needs a value"},
      {{"-m", ""}, "--match '' looks for nothing: give a text, such as --match=Kestrel"},
      {{"--check", "--count"}, "--check cannot be combined with --count"},
      {{"--summary", "all", "--check"}, "--check cannot be combined with --summary"},
      {{"--check", "-m", "x"}, "--check cannot be combined with --match"},
      {{"--check", "--sort=worst"}, "--check cannot be combined with --sort"},
      {{"--check", "-c", "-p", "all"}, "--check cannot be combined with --print or --json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const auto read = Read(c.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(read)) << c.message;
    // Every message is compared in full here; the "..." of the other table has no meaning in this
    // one.
    EXPECT_EQ(std::get<UsageError>(read).message, c.message);
  }
}

// Read again and again, the parser starts afresh each time: a refusal half-way through
// a cluster of short options leaves nothing behind for the next command line.
TEST(CommandLineTest, EachCommandLineIsReadAfresh) {
  // More than one round, so that the refusal also follows a command line that was read to its end.
  for (int round = 0; round < 3; ++round) {
    // The refusal comes at "x" and leaves "V" unread in the cluster. getopt_long remembers its
    // place in such a cluster between calls; without the restart that setting optind to 0 brings,
    // the next command line would begin in the middle of this one.
    EXPECT_TRUE(std::holds_alternative<UsageError>(Read({"-jxV", "all"})));
    const auto read = Read({"-j", "all", "d"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(read));
    // The folder is "d" only if "all" was taken as the criterion, so this shows that both operands
    // arrived in order.
    EXPECT_EQ(std::get<Invocation>(read).directory, "d");
  }
}

TEST(CommandLineTest, TheHelpListsEveryOptionOnALineOfItsOwn) {
  // The line end put in front lets the first option be looked for like the others, as a line end
  // followed by its text.
  const std::string help = "\n" + OptionHelp();
  // Each text is 25 characters wide, the column where the descriptions start. "  -p,
  // --print=CRITERION" is 23 long and just fits with its two blanks; a longer option would push
  // its own description to the right. Options without a short name are indented by six, so that
  // the long names line up.
  for (const char* line :
       {"  -p, --print=CRITERION  ", "  -j, --json             ", "      --check            ",
        "      --export           ", "      --import=FILE      ", "      --force            ",
        "  -h, --help             ", "  -V, --version          ", "  -m, --match=TEXT       ",
        "      --sort=ORDER       ", "  -c, --count            ", "      --summary          "}) {
    EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line << " in\n" << help;
  }
  // Skips the line end added above, which would otherwise count as an empty first line.
  std::size_t start = 1;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    // The length leaves out the line end: 79 characters at most, so that no line wraps on a
    // terminal 80 columns wide.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(CommandLineTest, TheCardFolderMustBeAFolder) {
  // An array, not a pointer to a literal: mkdtemp writes the name it chose over the X's.
  char pattern[] = "/tmp/starsift-folder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // The unnamed stream is closed at the end of the statement, so the file is there for the checks
  // below.
  std::ofstream(folder + "/file") << "x";
  // An empty optional means the folder can be used, so false is the good answer.
  EXPECT_FALSE(CheckCardFolder(folder));
  EXPECT_FALSE(CheckCardFolder("."));
  const auto missing = CheckCardFolder(folder + "/missing");
  // The checks on missing, file and under_file assert first, because the next line reads through
  // the optional.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message, "no card folder '" + folder + "/missing'");
  const auto file = CheckCardFolder(folder + "/file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->message, "'" + folder + "/file' is not a folder");
  // A path that goes through a regular file fails with ENOTDIR, not ENOENT, and is reported in the
  // same words as a folder that does not exist.
  const auto under_file = CheckCardFolder(folder + "/file/x");
  ASSERT_TRUE(under_file);
  EXPECT_EQ(under_file->message, "no card folder '" + folder + "/file/x'");
  std::filesystem::remove_all(folder);
}

}  // namespace
