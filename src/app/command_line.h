// The command line: what the program is asked to do, read from its arguments before the
// terminal or any card file is touched.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "rating/search_criteria.h"

enum class Command {
  kFullScreen,  // starsift [DIR]
  kPrint,       // starsift --print [--json] CRITERION [DIR]
  kCheck,       // starsift --check [DIR]
  kHelp,        // starsift --help
  kVersion,     // starsift --version
};

struct Invocation {
  Command command = Command::kFullScreen;
  bool json = false;  // --print writes one JSON object per match
  SearchCriteria criteria;
  std::string directory = ".";  // the card folder
};

struct UsageError {
  std::string message;
};

// Reads the arguments after the program's name. "--help" and "--version" stand alone.
// "--print", "--json" (which implies --print) and "--check" come before the operands,
// in any order; "--" ends the options. An argument that starts with "-" and a letter
// is an option, so that criteria such as "-*..*" still read as operands.
std::variant<Invocation, UsageError> ReadCommandLine(std::span<const std::string_view> arguments);

// A usage error naming the card folder when it does not exist or is not a folder.
std::optional<UsageError> CheckCardFolder(const std::string& directory);
