#include "app/command_line.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "app/criterion_argument.h"
#include "app/criterion_notes.h"
#include "app/failure_diagnosis.h"
#include "app/match_argument.h"
#include "app/printable_argument.h"

namespace {

// The code getopt_long returns for each option: the short name where there is one.
enum OptionCode : int {
  kPrintCode = 'p',
  kJsonCode = 'j',
  kHelpCode = 'h',
  kVersionCode = 'V',
  kCheckCode = 0x100,  // no short name: above every character
  // --- What to find and how to list it.
  kMatchCode = 'm',
  kCountCode = 'c',
  kSortCode = 0x110,
  kSummaryCode = 0x111,
  // Making and mending a collection.
  kExportCode = 0x120,
  kImportCode = 0x121,
  kForceCode = 0x122,
};

// What getopt_long returns for an operand when the option string starts with "-".
constexpr int kOperandCode = 1;

struct OptionRow {
  const char* name;        // the long name, after "--"
  char short_name;         // after "-", or 0 for none
  OptionCode code;         //
  const char* value_name;  // the value it takes, as --help names it, or nullptr for none
  const char* help;        // one line for --help
};

// Every option. A new one is a row here, a case in ApplyOption and a field of Invocation.
constexpr OptionRow kOptionRows[] = {
    {"print", 'p', kPrintCode, "CRITERION", "list the entries that meet CRITERION, as UTF-8 text"},
    {"json", 'j', kJsonCode, nullptr, "list them as JSON, one object per line"},
    // --- What to find and how to list it.
    {"match", 'm', kMatchCode, "TEXT", "keep the entries whose title or lines contain TEXT"},
    {"sort", 0, kSortCode, "ORDER", "order them: best, worst or card (the default)"},
    {"count", 'c', kCountCode, nullptr, "write only how many entries meet CRITERION"},
    {"summary", 0, kSummaryCode, nullptr, "write a chart of how their ratings are spread"},
    // ---
    {"check", 0, kCheckCode, nullptr, "report what would stop a search or lose an entry"},
    // Making and mending a collection.
    {"export", 0, kExportCode, nullptr, "write every card whole as JSON, one object per line"},
    {"import", 0, kImportCode, "FILE", "write a new collection into DIR from JSON Lines"},
    {"force", 0, kForceCode, nullptr, "let --import replace the card files DIR holds"},
    //
    {"help", 'h', kHelpCode, nullptr, "show this help and exit"},
    {"version", 'V', kVersionCode, nullptr, "show the version and exit"},
};

const OptionRow* RowOfCode(int code) {
  for (const OptionRow& row : kOptionRows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

std::string LongName(const OptionRow& row) {
  return std::string("--") + row.name;
}

// "-:" first: operands come back in order as code 1 (so that POSIXLY_CORRECT changes
// nothing), and a missing value comes back as ':' rather than '?'.
std::string ShortOptions() {
  std::string options = "-:";
  for (const OptionRow& row : kOptionRows) {
    if (row.short_name == 0) continue;
    options += row.short_name;
    if (row.value_name != nullptr) options += ':';
  }
  return options;
}

std::vector<option> LongOptions() {
  std::vector<option> options;
  for (const OptionRow& row : kOptionRows) {
    options.push_back(
        {row.name, row.value_name != nullptr ? required_argument : no_argument, nullptr, row.code});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// An argument that begins with "-" but is a criterion or a folder, not short options.
bool IsDashOperand(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char second = argument[1];
  return second == '*' || second == '.' || second == ' ' || (second >= '0' && second <= '9');
}

constexpr std::string_view kNeedsCriterion =
    "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'";

// What the options read so far ask for, before the operands are placed.
struct Reading {
  Invocation invocation;
  bool print = false;  // --print or --json
  bool check = false;
  bool export_cards = false;
  std::optional<std::string_view> import_file;
  bool count = false;
  bool summary = false;
  bool sort_given = false;
  std::optional<std::string_view> criterion;  // the value of --print
  std::vector<std::string_view> operands;
};

std::optional<UsageError> ApplySort(Reading& reading, std::string_view order) {
  if (reading.sort_given) return UsageError{"--sort is given twice: one order at a time"};
  reading.sort_given = true;
  if (order == "best") {
    reading.invocation.sort = SortOrder::kBest;
  } else if (order == "worst") {
    reading.invocation.sort = SortOrder::kWorst;
  } else if (order == "card") {
    reading.invocation.sort = SortOrder::kCard;
  } else {
    return UsageError{"--sort takes best, worst or card, not " + QuotedArgument(order)};
  }
  return std::nullopt;
}

// Takes in one option; an error when it cannot go with what came before.
std::optional<UsageError> ApplyOption(Reading& reading, int code,
                                      std::optional<std::string_view> value) {
  switch (code) {
    case kPrintCode:
      reading.print = true;
      if (!value) break;
      if (reading.criterion) return UsageError{"--print is given twice: one criterion at a time"};
      reading.criterion = value;
      break;
    case kJsonCode:
      reading.print = reading.invocation.json = true;
      break;
    case kCheckCode:
      reading.check = true;
      break;
    case kExportCode:
      reading.export_cards = true;
      break;
    case kImportCode:
      if (reading.import_file) return UsageError{"--import is given twice: one file at a time"};
      reading.import_file = value;
      break;
    case kForceCode:
      reading.invocation.force = true;
      break;
    case kHelpCode:
      reading.invocation.command = Command::kHelp;
      break;
    case kVersionCode:
      reading.invocation.command = Command::kVersion;
      break;
    // --- What to find and how to list it.
    case kMatchCode: {
      auto text = ReadMatchText(value.value_or(""));
      if (auto* refusal = std::get_if<MatchTextRefusal>(&text)) {
        return UsageError{std::move(refusal->message)};
      }
      reading.invocation.match.push_back(std::move(std::get<Text>(text)));
      break;
    }
    case kSortCode:
      return ApplySort(reading, value.value_or(""));
    case kCountCode:
      reading.count = true;
      break;
    case kSummaryCode:
      reading.summary = true;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The error for what getopt_long refused: `code` is '?' or ':', `refused_option` its
// optopt (the option's code, the unknown letter, or 0 for an unknown long option) and
// `word` the argument that held the option.
UsageError Refusal(int code, int refused_option, std::string_view word) {
  const OptionRow* row = RowOfCode(refused_option);
  if (code == ':') {
    if (row != nullptr && row->code == kPrintCode) return UsageError{std::string(kNeedsCriterion)};
    return UsageError{"option " + QuotedArgument(row != nullptr ? LongName(*row) : word) +
                      " needs a value"};
  }
  if (row != nullptr) {
    // A known option refused: a long one written with a value it does not take.
    return UsageError{"option " + QuotedArgument(LongName(*row)) + " takes no value"};
  }
  if (refused_option != 0) {
    const char letter = static_cast<char>(refused_option);
    return UsageError{"unknown option " + QuotedArgument(std::string("-") + letter)};
  }
  // A long option that names none, or more than one.
  const std::string_view name = word.substr(2, word.find('=') - 2);
  std::string candidates;
  int matches = 0;
  for (const OptionRow& row_named : kOptionRows) {
    if (!std::string_view(row_named.name).starts_with(name)) continue;
    candidates += (matches++ > 0 ? ", " : "") + LongName(row_named);
  }
  const std::string written = QuotedArgument(word.substr(0, word.find('=')));
  if (matches > 1) return UsageError{"option " + written + " is ambiguous: " + candidates};
  return UsageError{"unknown option " + written};
}

// What the options of finding and of listing cannot go with, or nothing.
std::optional<UsageError> ListingConflict(const Reading& reading) {
  const bool listing = reading.print || reading.count || reading.summary;
  const char* other = reading.check          ? "--check"
                      : reading.export_cards ? "--export"
                      : reading.import_file  ? "--import"
                                             : nullptr;
  if (other != nullptr) {
    for (const auto& [given, option] :
         {std::pair{reading.count, "--count"}, std::pair{reading.summary, "--summary"},
          std::pair{reading.sort_given, "--sort"},
          std::pair{!reading.invocation.match.empty(), "--match"}}) {
      if (given) return UsageError{std::string(other) + " cannot be combined with " + option};
    }
  }
  if (reading.count && reading.summary) {
    return UsageError{"--count and --summary cannot be combined: one at a time"};
  }
  if (reading.sort_given && (reading.count || reading.summary)) {
    return UsageError{"--sort orders the entries of --print and --json, not " +
                      std::string(reading.count ? "--count" : "--summary")};
  }
  if (reading.sort_given && !listing) {
    return UsageError{"--sort orders the entries of --print and --json: give one of them"};
  }
  return std::nullopt;
}

// Places the operands: the criterion first when one is still wanted, then the folder.
std::variant<Invocation, UsageError> PlaceOperands(Reading& reading) {
  // The forms, each with its own operands: one at a time.
  std::vector<std::string_view> forms;
  if (reading.print) {
    forms.push_back("--print or --json");
  } else if (reading.count || reading.summary) {
    forms.push_back(reading.count ? "--count" : "--summary");
  }
  if (reading.check) forms.push_back("--check");
  if (reading.export_cards) forms.push_back("--export");
  if (reading.import_file) forms.push_back("--import");
  if (forms.size() > 1) {
    return UsageError{std::string(forms[1]) + " cannot be combined with " + std::string(forms[0])};
  }
  if (auto conflict = ListingConflict(reading)) return std::move(*conflict);
  Invocation& invocation = reading.invocation;
  if (invocation.force && !reading.import_file) {
    return UsageError{"--force goes with --import, which it lets replace a collection"};
  }
  if (reading.import_file) {
    invocation.command = Command::kImport;
    invocation.import_file = *reading.import_file;
    if (reading.operands.empty()) {
      return UsageError{
          "--import needs the folder to write the collection into: --import=FILE DIR"};
    }
  } else if (reading.export_cards) {
    invocation.command = Command::kExport;
  }
  std::size_t next = 0;
  if (reading.print || reading.count || reading.summary) {
    invocation.command = Command::kPrint;
    invocation.output = reading.count     ? ListingOutput::kCount
                        : reading.summary ? ListingOutput::kSummary
                                          : ListingOutput::kEntries;
    if (!reading.criterion) {
      if (reading.operands.empty()) {
        if (reading.print) return UsageError{std::string(kNeedsCriterion)};
        return UsageError{std::string(reading.count ? "--count" : "--summary") +
                          std::string(kNeedsCriterion.substr(kNeedsCriterion.find(' ')))};
      }
      reading.criterion = reading.operands[next++];
    }
    auto criteria = ParseCriterionArgument(*reading.criterion);
    if (auto* refusal = std::get_if<CriterionRefusal>(&criteria)) {
      return UsageError{std::move(refusal->message)};
    }
    invocation.criteria = std::get<SearchCriteria>(criteria);
    invocation.notes = CriterionNotes(*reading.criterion, invocation.criteria);
  } else if (reading.check) {
    invocation.command = Command::kCheck;
  }
  if (next < reading.operands.size()) invocation.directory = reading.operands[next++];
  if (next < reading.operands.size()) {
    return UsageError{"unexpected argument " + QuotedArgument(reading.operands[next])};
  }
  return std::move(invocation);
}

}  // namespace

std::variant<Invocation, UsageError> ReadCommandLine(std::span<const std::string_view> arguments) {
  // getopt_long reads C strings, in place. An operand such as "-*..*" would read as a
  // cluster of short options, so it is given without its "-": getopt_long then returns
  // it as an operand (or a value), and Original gives back the argument itself.
  std::vector<std::string> words = {"starsift"};
  for (const std::string_view argument : arguments) {
    words.emplace_back(IsDashOperand(argument) ? argument.substr(1) : argument);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  auto original = [&](int index) { return arguments[static_cast<std::size_t>(index - 1)]; };
  // What getopt_long gives as a value: a whole argument, or the part of one after "=" or
  // after a short option's letter.
  auto value_of = [&](const char* value) -> std::string_view {
    if (value == argv[static_cast<std::size_t>(optind - 1)]) return original(optind - 1);
    return value;
  };

  const std::string short_options = ShortOptions();
  const std::vector<option> long_options = LongOptions();
  Reading reading;
  optind = 0;  // glibc: start afresh, as for a new command line
  opterr = 0;  // every message is the program's own
  for (;;) {
    const int code =
        getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) break;
    if (code == kOperandCode) {
      reading.operands.push_back(value_of(optarg));
      continue;
    }
    if (code == '?' || code == ':') {
      // optind is past the argument that held the option, and at least one was read.
      return Refusal(code, optopt, original(std::max(optind - 1, 1)));
    }
    std::optional<std::string_view> value;
    if (optarg != nullptr) value = value_of(optarg);
    // "--print --json '<*'": a value of its own that begins with "--" is the option it
    // spells (or the "--" that ends the options), and the criterion an operand.
    if (code == kPrintCode && value && optarg == argv[static_cast<std::size_t>(optind - 1)] &&
        value->starts_with("--")) {
      --optind;
      value.reset();
    }
    if (auto error = ApplyOption(reading, code, value)) return std::move(*error);
    if (reading.invocation.command == Command::kHelp ||
        reading.invocation.command == Command::kVersion) {
      return std::move(reading.invocation);
    }
  }
  for (int k = optind; k < argc; ++k) reading.operands.push_back(original(k));
  return PlaceOperands(reading);
}

std::string OptionHelp() {
  constexpr std::size_t kHelpColumn = 25;
  std::string help;
  for (const OptionRow& row : kOptionRows) {
    std::string line = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : "      ";
    line += LongName(row);
    if (row.value_name != nullptr) line += std::string("=") + row.value_name;
    line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
    help += line + row.help + "\n";
  }
  return help;
}

std::optional<CardFolderError> CheckCardFolder(const std::string& directory) {
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return CardFolderError{"no card folder " + QuotedArgument(directory)};
    }
    return CardFolderError{"cannot use the card folder " + QuotedArgument(directory) + ": " +
                           SystemErrorText(error)};
  }
  if (!S_ISDIR(status.st_mode)) {
    return CardFolderError{QuotedArgument(directory) + " is not a folder"};
  }
  return std::nullopt;
}
