// Starsift: searches a collection of rated cards.
//
// Without options the program runs full screen on the card folder named (the current
// directory by default). "--print" lists the matches of a criterion on standard output,
// "--check" reports what in a collection would stop a search or lose an entry, and
// "--export" and "--import" turn a collection into JSON Lines and back; none of them
// needs a terminal. "--help" and "--version" answer on standard output. Every usage error
// ends with status 2 before the terminal or any card file is touched: one line that says
// what is wrong, and one that points to --help.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_check.h"
#include "app/collection_import.h"
#include "app/command_line.h"
#include "app/export_command.h"
#include "app/failure_diagnosis.h"
#include "app/main_sequence.h"
#include "app/output_columns.h"
#include "app/output_stream.h"
#include "app/print_command.h"
#include "app/printable_argument.h"
#include "app/read_warnings.h"
#include "app/sorted_listing.h"
#include "console/console.h"
#include "data/card_file_shape.h"
#include "data/collection_writer.h"
#include "data/file_descriptor.h"
#include "report/json_printer.h"
#include "report/text_printer.h"
#include "starsift_version.h"

namespace {

// The three failures share status 2, so a script tells them apart only by the message on standard
// error. Status 1 means an empty listing or problems found by --check, and also a --help or
// --version answer that could not be written.
constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kUsageError = 2;
constexpr int kCardFolderError = 2;
constexpr int kCardFileError = 2;

// --help: the usage, what the program does, the options, the files and keys, then the
// command-line forms in more detail, the exit status and examples.
constexpr std::string_view kUsage =
    "Usage: starsift [DIR]\n"
    "  or:  starsift --print CRITERION [--json] [DIR]\n"
    "  or:  starsift --json CRITERION [DIR]\n"
    "  or:  starsift --check [DIR]\n"
    "  or:  starsift --count CRITERION [DIR]\n"
    "  or:  starsift --summary CRITERION [--json] [DIR]\n"
    "  or:  starsift --export [DIR]\n"
    "  or:  starsift --import=FILE [--force] DIR\n";

// Ends with the heading of the options, because main puts OptionHelp() straight after it.
constexpr std::string_view kAbout =
    "Starsift searches a collection of rated cards for the matches whose star rating\n"
    "meets a criterion, and lists them card by card, a page at a time.\n"
    "\n"
    "State the criterion in the dialog: equal to, less than or greater than a rating\n"
    "(any mix of the three), or strictly between two ratings. Ratings are written\n"
    "DUD, *, ** 1/2, -* 1/4 and so on, or as a number of stars in quarters: 2.5.\n"
    "\n"
    "Options (in any order, before or after DIR; long ones may be abbreviated):\n";

// Ends with a blank line of its own, because main joins kCommandLineHelp to it without a
// separator.
constexpr std::string_view kHelp =
    "Files read from DIR (the current directory by default):\n"
    "  card.inf                      the number of cards\n"
    "  card.ovv                      the card titles, one per line\n"
    "  cardra.001, cardra.002, ...   the card texts, thirty cards per file\n"
    "They are code page 437 text with CR LF line ends.\n"
    "\n"
    "Keys in the dialog (lower case only):\n"
    "  e  Equal      tick or untick Equal to the rating\n"
    "  l  Less       tick or untick Less than the rating\n"
    "  g  Greater    tick or untick Greater than the rating\n"
    "  b  Between    tick Between (clears the other three)\n"
    "  r             edit the rating used by Equal, Less and Greater\n"
    "  a             edit the two bounds of Between, low then high\n"
    "  o  OK         search (Enter too)\n"
    "  c  Cancel     leave without searching (Esc too)\n"
    "In a rating field: the characters D U / . * - 0-9 and blank type, Backspace\n"
    "erases the last one, Enter accepts the rating, Esc leaves the field as it was\n"
    "(after a, both bounds).\n"
    "On the results, row 24 names the keys of the moment. Space (or any key not named\n"
    "here) shows the next page, PgUp the page before, Home the first, End the last;\n"
    "after the last page, any key not named here ends. / finds a text typed on row 24\n"
    "(Backspace erases, Esc closes the prompt, Enter finds; letters in either case)\n"
    "and shows the next page that holds it, the text in colours swapped; n and N find\n"
    "it again forward and back. Esc ends at any page.\n"
    "\n"
    "It needs a terminal of at least 80 columns by 24 rows; with 24 the title bar on\n"
    "row 25 is left out. On a terminal taller than 25 rows, the row below the screen\n"
    "names the dialog's keys. Ctrl-C leaves at any time.\n"
    "\n";

// The exit statuses told here are set by Print, Check, Export and Import below; a change to what
// they return has to be made here too.
constexpr std::string_view kCommandLineHelp =
    "--print, --json, --check, --export and --import need no terminal.\n"
    "CRITERION is one of the dialog's choices, with R a rating as the field takes it:\n"
    "  =R  <R  >R  <=R  >=R  !=R   all   R1..R2 (strictly between)\n"
    "Quote it for the shell. With --json and no --print, it is the first operand.\n"
    "A criterion may begin with '-'. The value of -p or --print is the criterion\n"
    "whatever it begins with (-p '-*..*'), unless it is a separate argument beginning\n"
    "with '--' (--print --json '<*' reads '<*'). Elsewhere an argument beginning with\n"
    "'-' and then '*', a digit, '.' or a blank is an operand, not an option\n"
    "(--json '-1..1'). After '--' every argument is an operand.\n"
    "\n"
    "--match TEXT keeps the entries whose card title or listed lines contain TEXT,\n"
    "A-Z and a-z alike; given more than once, every TEXT must occur. It works with\n"
    "every form, the full screen too. --sort=best lists the highest rating first,\n"
    "--sort=worst the lowest, --sort=card (the default) card by card; ties keep card\n"
    "order. --count writes the number of entries and --summary a chart of their\n"
    "ratings (with --json, one object per rating), without a terminal; both exit 1\n"
    "when there are none. A --json entry ends with the file and line of its rating.\n"
    "Standard error notes a rating read otherwise than written ('=1/2' is =1) and\n"
    "warns of each file in which entries are lost or changed.\n"
    "\n"
    "--check writes one line for each problem, by file and line, then a summary:\n"
    "  FILE:LINE:COLUMN: error: MESSAGE     what would stop a search\n"
    "  FILE:LINE:COLUMN: warning: MESSAGE   what would lose or change an entry\n"
    "\n"
    "--export writes every card of DIR whole, one JSON object per line:\n"
    "  {\"card\":1,\"title\":\"...\",\"lines\":[\"...\",...]}\n"
    "--import=FILE DIR (FILE - for standard input) writes a new collection into DIR\n"
    "from such lines, or from entries as --json writes them, which make blocks:\n"
    "  {\"title\":\"...\",\"rating\":\"*** 1/2\",\"lines\":[\"Aldo Vance vs. Pim Kestrel\"]}\n"
    "Consecutive entries of one title make one card. It writes nothing if a line is\n"
    "refused (FILE:LINE:COLUMN: error: MESSAGE); with --force it replaces card files\n"
    "that DIR holds already.\n"
    "\n"
    "Exit status: 0 when something was listed (--check: no problem), 1 when nothing\n"
    "matched (--check: problems found), 2 for a usage error, a card folder that\n"
    "cannot be used, a card file that stops the search or export, or an import\n"
    "that wrote nothing.\n"
    "\n"
    "Examples:\n"
    "  starsift ~/cards                the dialog, over the cards in ~/cards\n"
    "  starsift --print '>=*** 1/2'    the entries rated *** 1/2 or more\n"
    "  starsift -p '* .. ***' ~/cards  those strictly between * and ***\n"
    "  starsift --json all | head      every rated entry, as JSON\n"
    "  starsift -j '-*..*' ~/cards     those strictly between -* and *, as JSON\n"
    "  starsift --json --sort=best all | head\n"
    "                                  the ten best entries, as JSON\n"
    "  starsift -m Kestrel --summary all\n"
    "                                  how the entries naming Kestrel are rated\n"
    "  starsift -c -m Kestrel '>***'   how many of them are rated above ***\n"
    "  starsift --check ~/cards        what would stop a search or lose an entry\n"
    "  starsift --export ~/cards | jq -c 'select(.card <= 10)' |\n"
    "    starsift --import=- ~/ten    a new collection of the first ten cards\n";

// Writes the text to standard output; false when it could not be written in full.
bool Answer(std::string_view text) {
  // fwrite may only fill the buffer of stdout, so a full disk can show up as late as the flush.
  // The flush stands first in the return so that it also runs after a short write.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

// Serves --help and --version, which main answers before it ignores SIGPIPE. With the signal's
// default action, a closed pipe therefore ends the program before the message here is reached.
int AnswerOrComplain(std::string_view text) {
  if (Answer(text)) return 0;
  std::fputs("starsift: could not write to standard output\n", stderr);
  return 1;
}

// Adds the program's name and the line end, so callers pass a message without either. The
// precision is needed because a string_view need not end in a NUL, and printf takes that precision
// as an int.
void Complain(std::string_view message) {
  std::fprintf(stderr, "starsift: %.*s\n", static_cast<int>(message.size()), message.data());
}

// A usage error: what is wrong, and where to read how it is done.
int RefuseUsage(const UsageError& error) {
  Complain(error.message);
  std::fputs("Try 'starsift --help'.\n", stderr);
  return kUsageError;
}

// Whether the output went, or the reader went away (a closed pipe), which ends quietly.
bool OutputWent(const OutputStream& stream) {
  // The error is the errno of the write that failed, and 0 when none did. True covers EPIPE as
  // well, so a caller whose status depends on a complete output has to test for EPIPE itself, as
  // Print and Export do.
  if (stream.error == 0 || stream.error == EPIPE) return true;
  Complain("could not write to standard output: " + std::string(std::strerror(stream.error)));
  return false;
}

// The file's shape is scanned only here, once a failure is known, so a run without one does not
// pay for a second look at the file.
void ReportFailure(const CardFailure& failure, const std::string& directory) {
  Complain(DiagnoseFailure(failure, ScanCardFileShape(directory, failure.file), directory));
}

// The order of the reports decides what the user sees and which status wins: notes, entries,
// warnings, then a failed write, a closed pipe, a card failure, and last whether anything matched.
int Print(const Invocation& invocation) {
  for (const std::string& note : invocation.notes) Complain("note: " + note);
  const EntryFilter filter = MakeEntryFilter(invocation.match);
  ReadWarnings warnings;
  ListingSink sink;
  // The sink holds plain pointers to filter, warnings and sorted, so these locals have to outlive
  // PrintMatches. Without texts the pointer stays null and TakeEntry skips the filter test.
  sink.filter = filter.texts.empty() ? nullptr : &filter;
  sink.output = invocation.output;
  sink.print = invocation.json ? AppendEntryJson : PrintEntryText;
  sink.json = invocation.json;
  sink.chart_width = OutputColumns(STDOUT_FILENO);
  sink.warnings = &warnings;
  SortedListing sorted;
  // A count or a summary comes out the same in any order, so --sort has no effect on them and the
  // sink keeps no sorted listing.
  if (invocation.sort != SortOrder::kCard && invocation.output == ListingOutput::kEntries) {
    // Takes over sink.print, which must be set by now. The size bound is chosen by the same json
    // flag as the printer, since a bound of the other form could be too small for what the printer
    // appends.
    sorted = StartSortedListing(invocation.sort, sink.print,
                                invocation.json ? EntryJsonSizeBound : EntryTextBound);
    sink.sorted = &sorted;
  }
  OutputStream stream;
  const PrintOutcome outcome =
      PrintMatches(invocation.directory, invocation.criteria, sink, stream);
  // Writes what is still pending before the warnings go to standard error, so on a terminal that
  // shows both, the entries come first.
  WriteAll(stream);
  // Stands before the tests of the output, so the warnings are shown even when writing failed or
  // the reader went away.
  for (const ReadWarning& warning : warnings.warnings) {
    Complain(WarningLine(warning, invocation.directory));
  }
  if (!OutputWent(stream)) return kCardFileError;
  // A reader such as head has taken what it wanted, so a card failure is not reported and the
  // matches counted so far decide: 10 matches give 0, none gives 1.
  if (stream.error == EPIPE) return outcome.matches > 0 ? kFound : kNothingFound;
  // A card file that stopped the search outweighs the matches found before it: 12 matches and a
  // failure still end with status 2.
  if (outcome.failure) {
    ReportFailure(*outcome.failure, invocation.directory);
    return kCardFileError;
  }
  return outcome.matches > 0 ? kFound : kNothingFound;
}

// The collection is checked in full before the first line is written, so the report is complete
// whatever becomes of the output.
int Check(const Invocation& invocation) {
  OutputStream stream;
  const CheckReport report = CheckCollection(invocation.directory);
  for (const CheckProblem& problem : report.problems) {
    stream.pending += ProblemLine(problem, invocation.directory);
    stream.pending += '\n';
    // Keeps the pending text to about one block however many problems there are. The result can be
    // ignored: after a failed write, WriteAll drops the text unwritten, and OutputWent reports the
    // error once the loop is over.
    WriteIfFull(stream);
  }
  stream.pending += CheckSummary(report);
  stream.pending += '\n';
  WriteAll(stream);
  // A closed pipe needs no branch of its own here: the whole report is known, so the status below
  // is right even if nobody read it to the end.
  if (!OutputWent(stream)) return kUsageError;
  return report.problems.empty() ? 0 : 1;
}

int Export(const Invocation& invocation) {
  OutputStream stream;
  const ExportOutcome outcome = ExportCollection(invocation.directory, stream);
  WriteAll(stream);
  if (!OutputWent(stream)) return kCardFileError;
  // Comes before the card failure, so a reader that left early gets status 0 whether or not a
  // later card would have stopped the export.
  if (stream.error == EPIPE) return 0;
  if (outcome.failure) {
    ReportFailure(*outcome.failure, invocation.directory);
    return kCardFileError;
  }
  return 0;
}

// A failure of writing a collection, in one line without the program's name.
std::string WriteFailureText(const WriteFailure& failure, const std::string& directory) {
  // An empty file name means that the failure concerns the folder itself, so the folder is named
  // instead of a file in it.
  const std::string place =
      failure.file.empty() ? QuotedArgument(directory) : CardFilePath(directory, failure.file);
  // EEXIST has its own wording because the general form would say only that the file exists, not
  // that the collection was left unwritten.
  if (failure.system_error == EEXIST) {
    return place + " appeared while the collection was written: nothing was written";
  }
  return "cannot " + failure.action + " " + place + ": " + SystemErrorText(failure.system_error);
}

// Refusals come in the order of what they cost: the input, the card files in the way, then the
// start of the writing. Problems in the input are known only after it is read, and the writer's
// cleanup is what undoes the work then.
int Import(const Invocation& invocation) {
  const std::string& directory = invocation.directory;
  const bool from_input = invocation.import_file == "-";
  const std::string input_name = from_input ? "<stdin>" : PrintableArgument(invocation.import_file);
  // The input is opened first: a file that cannot be read leaves the folder alone.
  FileDescriptor file;
  if (!from_input) {
    file = FileDescriptor(open(invocation.import_file.c_str(), O_RDONLY | O_CLOEXEC));
    // Opening proves little about the content: a directory opens for reading too, and its error
    // comes out only as outcome.read_error below.
    if (!file.IsOpen()) {
      Complain("cannot read " + QuotedArgument(invocation.import_file) + ": " +
               SystemErrorText(errno));
      return kUsageError;
    }
  }
  // With --force this look is skipped and StartCollection is told to replace. Otherwise the first
  // file found stands for all: if it is card.inf and two more exist, the message shows "(card.inf,
  // ...)".
  if (!invocation.force) {
    const std::vector<std::string> existing = CardFilesIn(directory);
    if (!existing.empty()) {
      Complain(QuotedArgument(directory) + " holds card files already (" + existing.front() +
               (existing.size() > 1 ? ", ..." : "") + "): --force replaces them");
      return kUsageError;
    }
  }
  auto started = StartCollection(directory, invocation.force);
  if (const auto* failure = std::get_if<WriteFailure>(&started)) {
    Complain(WriteFailureText(*failure, directory));
    return kUsageError;
  }
  // Declared outside the block so that it outlives the writer.
  ImportOutcome outcome;
  {
    // The writer is moved out of the variant so that it ends with this block. Its files are then
    // gone before the messages below say that nothing was written.
    CollectionWriter writer = std::move(std::get<CollectionWriter>(started));
    // Descriptor 0 is standard input. It is passed bare, not held by the FileDescriptor, which
    // stays unopened in that case.
    outcome = ImportCollection(from_input ? 0 : file.Get(), writer);
  }  // an unfinished writer removes what it made
  for (const ImportProblem& problem : outcome.problems) {
    Complain(input_name + ":" + std::to_string(problem.line) + ":" +
             std::to_string(problem.column) + (problem.error ? ": error: " : ": warning: ") +
             problem.message);
  }
  const auto shown = static_cast<std::int64_t>(kMostImportProblems);
  // outcome.warnings counts beyond the problems that are kept for display. If the limit were 20,
  // 23 warnings would end in "3 more warnings not shown".
  if (outcome.warnings > shown) {
    Complain(input_name + ": " + std::to_string(outcome.warnings - shown) +
             " more warnings not shown");
  }
  if (outcome.stopped) {
    Complain(input_name + ": stopped after " + std::to_string(outcome.errors) + " errors");
  }
  if (outcome.read_error != 0) {
    Complain("cannot read " +
             (from_input ? std::string("standard input") : QuotedArgument(invocation.import_file)) +
             ": " + SystemErrorText(outcome.read_error));
  }
  // Errors and a failed read leave nothing behind and share one closing line. Warnings alone do
  // not come here: an import with 3 warnings and no error goes on to status 0.
  if (outcome.errors > 0 || outcome.read_error != 0) {
    Complain("nothing was written to " + QuotedArgument(directory));
    return kUsageError;
  }
  // Tested after the input's own errors, so a failed write is reported only when the input was
  // read without any.
  if (outcome.write_failure) {
    Complain(WriteFailureText(*outcome.write_failure, directory));
    return kUsageError;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --match reads its text in the locale's encoding. Only the character type is taken
  // from the locale here, so that numbers and messages stay as they are.
  std::setlocale(LC_CTYPE, "");
  // With argc 0 there is no program name to skip, and argv + 1 would lie past the end of the
  // range. The views point into argv, which lasts as long as the program.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto read = ReadCommandLine(arguments);
  if (const auto* error = std::get_if<UsageError>(&read)) return RefuseUsage(*error);
  // Refers into `read`, which therefore has to stay alive and unchanged until main returns.
  const Invocation& invocation = std::get<Invocation>(read);

  // Help and version are answered before the folder is looked at, so they work whatever DIR names.
  if (invocation.command == Command::kHelp) {
    return AnswerOrComplain(std::string(kUsage) + "\n" + std::string(kAbout) + OptionHelp() + "\n" +
                            std::string(kHelp) + std::string(kCommandLineHelp));
  }
  if (invocation.command == Command::kVersion) {
    return AnswerOrComplain("starsift " STARSIFT_VERSION "\n");
  }
  // --import makes its folder.
  if (invocation.command != Command::kImport) {
    // Done before OpenConsole, so the complaint lands on the terminal as the user left it.
    if (const auto error = CheckCardFolder(invocation.directory)) {
      Complain(error->message);
      return kCardFolderError;
    }
  }

  // The reader reports memory that runs out as a read failure; anywhere else it ends the
  // program with the same message, the terminal restored first.
  if (invocation.command == Command::kFullScreen) {
    OpenConsole();
    try {
      // Does not return, so the full screen cannot run on into the commands below. EndProgram is
      // used in the handler because a plain return would skip restoring the terminal.
      RunMainSequence(invocation.directory, MakeEntryFilter(invocation.match));
    } catch (const std::bad_alloc&) {
      EndProgram(kCardFileError, "starsift: Out of memory");
    }
  }
  // A reader that goes away (| head) shows as EPIPE on a write rather than as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    if (invocation.command == Command::kPrint) return Print(invocation);
    if (invocation.command == Command::kExport) return Export(invocation);
    if (invocation.command == Command::kImport) return Import(invocation);
    // The other commands have ended above, so --check is what is left. A new Command without a
    // branch of its own would run as a check.
    return Check(invocation);
  } catch (const std::bad_alloc&) {
    // The message is a literal, so no string has to be built when memory has run out.
    Complain("Out of memory");
    return kCardFileError;
  }
}
