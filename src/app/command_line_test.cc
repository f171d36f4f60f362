#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::variant<Invocation, UsageError> Read(const std::vector<std::string_view>& arguments) {
  return ReadCommandLine(arguments);
}

TEST(CommandLineTest, ReadsEachForm) {
  struct Case {
    std::vector<std::string_view> arguments;
    Command command;
    bool json;
    std::string directory;
    SearchMode mode;
  };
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
      // A criterion that starts with "-" is not an option.
      {{"--print", "-*..*"}, Command::kPrint, false, ".", SearchMode::Between},
      {{"--print", "--", "-* .. *", "-"}, Command::kPrint, false, "-", SearchMode::Between},
      {{"--check"}, Command::kCheck, false, ".", SearchMode::Unset},
      {{"--check", "cards"}, Command::kCheck, false, "cards", SearchMode::Unset},
  };
  for (const Case& test : cases) {
    std::string name;
    for (const auto argument : test.arguments) name += " " + std::string(argument);
    SCOPED_TRACE(name);
    const auto read = Read(test.arguments);
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<UsageError>(read).message;
    const Invocation& invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.command, test.command);
    EXPECT_EQ(invocation.json, test.json);
    EXPECT_EQ(invocation.directory, test.directory);
    EXPECT_EQ(invocation.criteria.mode, test.mode);
  }
}

TEST(CommandLineTest, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unexpected argument '--bogus'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"--help", "--version"}, "unexpected argument '--version'"},
      {{"--version", "cards"}, "unexpected argument 'cards'"},
      {{"a", "b"}, "unexpected argument 'b'"},
      {{"--check", "a", "b"}, "unexpected argument 'b'"},
      {{"--print", "all", "a", "b"}, "unexpected argument 'b'"},
      {{"--print", "all", "--json"}, "unexpected argument '--json'"},
      {{"--print"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--json"}, "--print needs a criterion, such as '>=** 1/2', 'all' or '*..***'"},
      {{"--print", "**"}, "the criterion '**' has no comparison"},
      {{"--print", "=**1/3"}, "the rating '**1/3' is not written as a rating is"},
      {{"--check", "--print", "all"}, "--check cannot be combined with --print or --json"},
      {{"--bad\x1b[2J"}, "unexpected argument '--bad\\x1b[2J'"},
  };
  for (const Case& test : cases) {
    const auto read = Read(test.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(read)) << test.message;
    EXPECT_TRUE(std::get<UsageError>(read).message.starts_with(test.message))
        << std::get<UsageError>(read).message;
  }
}

TEST(CommandLineTest, TheCardFolderMustBeAFolder) {
  char pattern[] = "/tmp/starsift-folder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::ofstream(folder + "/file") << "x";
  EXPECT_FALSE(CheckCardFolder(folder));
  EXPECT_FALSE(CheckCardFolder("."));
  const auto missing = CheckCardFolder(folder + "/missing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message, "no card folder '" + folder + "/missing'");
  const auto file = CheckCardFolder(folder + "/file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->message, "'" + folder + "/file' is not a folder");
  const auto under_file = CheckCardFolder(folder + "/file/x");
  ASSERT_TRUE(under_file);
  EXPECT_EQ(under_file->message, "no card folder '" + folder + "/file/x'");
  std::filesystem::remove_all(folder);
}

}  // namespace
