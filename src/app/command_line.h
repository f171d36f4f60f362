// The command line: what the program is asked to do, read from its arguments before the
// terminal or any card file is touched.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/listing_form.h"
#include "common/text.h"
#include "rating/search_criteria.h"

enum class Command {
  kFullScreen,  // starsift [DIR]
  kPrint,       // starsift --print CRITERION [--json] [DIR], starsift --json CRITERION [DIR]
                // (and --count or --summary CRITERION [DIR])
  kCheck,       // starsift --check [DIR]
  kExport,      // starsift --export [DIR]
  kImport,      // starsift --import=FILE [--force] DIR
  kHelp,        // starsift --help
  kVersion,     // starsift --version
};

// What one run is asked to do: a field for each option that changes it.
struct Invocation {
  Command command = Command::kFullScreen;
  bool json = false;  // --print writes one JSON object per match
  SearchCriteria criteria;
  std::string directory = ".";  // the card folder
  // --import and --force.
  std::string import_file;  // the JSON Lines to read, "-" for standard input
  bool force = false;       // card files DIR holds already are replaced
  // --- What to find and how to list it: --match, --sort, --count, --summary.
  std::vector<Text> match;            // --match: texts every entry listed holds, in code page 437
  SortOrder sort = SortOrder::kCard;  // --sort: the order of --print and --json
  ListingOutput output = ListingOutput::kEntries;  // --count, --summary
  std::vector<std::string> notes;  // what is surprising about the criterion, for stderr
};

// A command line the program cannot read, said in one line without the program's name.
struct UsageError {
  std::string message;
};

// Reads the arguments after the program's name, as GNU programs do (getopt_long): long
// options with "=VALUE" or the value as the next argument, unique abbreviations of them
// ("--pri"), short options alone or together ("-jp all"), options before and after the
// operands, and "--" ending the options. "--help" and "--version" answer at once, as
// soon as they are read; an error met before them is reported instead.
//
// The operands are [CRITERION] [DIR]: the criterion comes first when --json, --count or
// --summary (or a --print whose value was taken for an option, below) asks for one
// without --print having given it. Criteria may begin with "-":
//   - the value of -p or --print is the criterion whatever it begins with ("-p -*..*"),
//     except that a value given as the next argument and beginning with "--" is read as
//     the option or the "--" it is ("--print --json '<*'", "--print -- '-*..*'");
//   - an operand beginning with "-" and then "*", a digit, "." or a blank ("-*..*",
//     "-1..2", "-.5..*", "- 1/2..*") is an operand, not a cluster of short options;
//   - after "--" every argument is an operand.
std::variant<Invocation, UsageError> ReadCommandLine(std::span<const std::string_view> arguments);

// The options as --help lists them, one line each: "  -p, --print=CRITERION  list...".
std::string OptionHelp();

// A card folder that cannot be used, in one line: "no card folder 'cards'".
struct CardFolderError {
  std::string message;
};

// An error naming the card folder when it does not exist or is not a folder.
std::optional<CardFolderError> CheckCardFolder(const std::string& directory);
