#include "app/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/criterion_argument.h"
#include "app/printable_argument.h"

namespace {

UsageError Unexpected(std::string_view argument) {
  return UsageError{"unexpected argument " + QuotedArgument(argument)};
}

bool LooksLikeOption(std::string_view argument) {
  if (argument.starts_with("--")) return true;
  return argument.size() >= 2 && argument[0] == '-' &&
         ((argument[1] >= 'a' && argument[1] <= 'z') || (argument[1] >= 'A' && argument[1] <= 'Z'));
}

}  // namespace

std::variant<Invocation, UsageError> ReadCommandLine(std::span<const std::string_view> arguments) {
  Invocation invocation;
  if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "--version")) {
    if (arguments.size() > 1) return Unexpected(arguments[1]);
    invocation.command = arguments[0] == "--help" ? Command::kHelp : Command::kVersion;
    return invocation;
  }

  bool print = false;
  bool check = false;
  bool options_ended = false;
  std::size_t i = 0;
  for (; i < arguments.size() && LooksLikeOption(arguments[i]); ++i) {
    const std::string_view option = arguments[i];
    if (option == "--") {
      ++i;
      options_ended = true;
      break;
    }
    if (option == "--print") {
      print = true;
    } else if (option == "--json") {
      print = invocation.json = true;
    } else if (option == "--check") {
      check = true;
    } else {
      return Unexpected(option);
    }
  }
  if (print && check) return UsageError{"--check cannot be combined with --print or --json"};

  std::vector<std::string_view> operands(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                         arguments.end());
  // An option after the operands is a mistake rather than a folder's name.
  for (std::size_t k = 1; k < operands.size() && !options_ended; ++k) {
    if (LooksLikeOption(operands[k])) return Unexpected(operands[k]);
  }
  std::size_t next = 0;
  if (print) {
    invocation.command = Command::kPrint;
    if (operands.empty()) {
      return UsageError{"--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"};
    }
    auto criteria = ParseCriterionArgument(operands[next++]);
    if (auto* refusal = std::get_if<CriterionRefusal>(&criteria)) {
      return UsageError{std::move(refusal->message)};
    }
    invocation.criteria = std::get<SearchCriteria>(criteria);
  } else if (check) {
    invocation.command = Command::kCheck;
  }
  if (next < operands.size()) invocation.directory = operands[next++];
  if (next < operands.size()) return Unexpected(operands[next]);
  return invocation;
}

std::optional<UsageError> CheckCardFolder(const std::string& directory) {
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return UsageError{"no card folder " + QuotedArgument(directory)};
    }
    return UsageError{"cannot use the card folder " + QuotedArgument(directory) + ": " +
                      std::strerror(error)};
  }
  if (!S_ISDIR(status.st_mode)) return UsageError{QuotedArgument(directory) + " is not a folder"};
  return std::nullopt;
}
