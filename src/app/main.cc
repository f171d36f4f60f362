// Starsift: searches a collection of rated cards in the current directory.
//
// Without arguments the program runs full screen. "--help" and "--version" answer on
// standard output and end at once, before the terminal or any file is touched; any
// other argument is a usage error.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/main_sequence.h"
#include "console/console.h"
#include "report/results_header.h"

namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage = "Usage: starsift [--help | --version]\n";

constexpr std::string_view kHelp =
    "Starsift searches a collection of rated cards for the matches whose star rating\n"
    "meets a criterion, and lists them card by card, a page at a time.\n"
    "\n"
    "State the criterion in the dialog: equal to, less than or greater than a rating\n"
    "(any mix of the three), or strictly between two ratings. Ratings are written DUD,\n"
    "*, ** 1/2, -* 1/4 and so on, or as a number of stars in quarters, such as 2.5.\n"
    "\n"
    "Files read from the current directory:\n"
    "  card.inf                      the number of cards\n"
    "  card.ovv                      the card titles, one per line\n"
    "  cardra.001, cardra.002, ...   the card texts, thirty cards per file\n"
    "\n"
    "Keys in the dialog (lower case only):\n"
    "  e  Equal      tick or untick Equal to the rating\n"
    "  l  Less       tick or untick Less than the rating\n"
    "  g  Greater    tick or untick Greater than the rating\n"
    "  b  Between    tick Between (clears the other three)\n"
    "  r             edit the rating used by Equal, Less and Greater\n"
    "  a             edit the two bounds of Between, low then high\n"
    "  o  OK         search\n"
    "  c  Cancel     leave without searching\n"
    "In a rating field: the characters D U / . * - 0-9 and blank type, Backspace\n"
    "erases the last one, Enter accepts the rating.\n"
    "On the results: any key shows the next page; after the last page, any key ends.\n"
    "\n"
    "It needs a terminal of at least 80 columns by 25 rows. Ctrl-C leaves at any time.\n"
    "\n"
    "Options:\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

// Writes the text to standard output; false when it could not be written in full.
bool Answer(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

// The argument as it can be quoted in a message: control characters would act on the
// terminal, so they show as "?".
std::string Printable(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) c = '?';
  }
  return shown;
}

bool IsOption(std::string_view argument) {
  return argument == "--help" || argument == "--version";
}

int AnswerOptions(int argc, char** argv) {
  const std::string_view option = argv[1];
  if (argc == 2 && IsOption(option)) {
    const bool written = option == "--help"
                             ? Answer(std::string(kUsage) + "\n" + std::string(kHelp))
                             : Answer(std::string(kProgramTitle) + "\n");
    if (written) return 0;
    std::fputs("starsift: could not write to standard output\n", stderr);
    return 1;
  }
  // Only one option is taken at a time, so after an option the next argument is the
  // one in the way.
  const std::string_view unexpected = IsOption(option) ? argv[2] : option;
  std::fprintf(stderr, "starsift: unexpected argument '%s'\n%.*sTry 'starsift --help'.\n",
               Printable(unexpected).c_str(), static_cast<int>(kUsage.size()), kUsage.data());
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return AnswerOptions(argc, argv);
  OpenConsole();
  RunMainSequence();
}
