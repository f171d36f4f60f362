// The command-line forms under the limits a user or a system may set: few file
// descriptors, little address space.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"

namespace {

// A collection of `files` card-text files, thirty cards each, every card one rated entry.
std::vector<FileBytes> ManyFiles(int files) {
  std::vector<FileBytes> collection = {{"card.inf", std::to_string(30 * files) + "\r\n"},
                                       {"card.ovv", ""}};
  for (int c = 1; c <= 30 * files; ++c) collection[1].bytes += "Card " + std::to_string(c) + "\r\n";
  for (int f = 1; f <= files; ++f) {
    std::string text;
    for (int c = 30 * (f - 1) + 1; c <= 30 * f; ++c) {
      text += "3\r\n1\r\nAldo Vance vs. Pim Kestrel, card " + std::to_string(c) + "\r\nRating: **\r\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "cardra.%03d", f);
    collection.push_back({name, text});
  }
  return collection;
}

// Runs the program as RunWithoutTerminal does, with `resource` limited to `limit` in the
// child before the program starts, and no descriptor open beyond the standard three.
ProgramRun RunLimited(int resource, rlim_t limit, const std::vector<std::string>& arguments,
                      const std::string& directory) {
  char pattern[] = "/tmp/starsift-run-XXXXXX";
  ProgramRun run;
  if (mkdtemp(pattern) == nullptr) return run;
  const std::string scratch = pattern;
  const std::string out_path = scratch + "/out";
  const std::string err_path = scratch + "/err";
  std::vector<std::string> words = {STARSIFT_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string term = "TERM=xterm-256color";
  std::string locale = "LC_ALL=C.UTF-8";
  char* envp[] = {term.data(), locale.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || out < 0 || err < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0 || chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    const rlimit limited = {limit, limit};
    if (setrlimit(resource, &limited) != 0) _exit(127);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  if (pid > 0) run.status = Reap(pid);
  run.out = ReadWhole(out_path);
  run.err = ReadWhole(err_path);
  RemoveCardDirectory(scratch);
  return run;
}

TEST(LimitsEndToEndTest, AFewDescriptorsAreEnoughForAnyCollection) {
  // A search needs the standard three, the title file and one card-text file at a time;
  // the raw pass of --check opens one more.
  const std::string generated = MakeCardDirectory(ManyFiles(120));
  ASSERT_FALSE(generated.empty());
  const struct {
    std::string directory;
    std::vector<std::string> arguments;
    rlim_t descriptors;
  } cases[] = {
      {SampleDirectory(), {"--print", "all"}, 5},
      {SampleDirectory(), {"--check"}, 6},
      {generated, {"--print", "all"}, 5},
      {generated, {"--json", ">=*"}, 5},
      {generated, {"--check"}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory + " " + c.arguments[0]);
    const ProgramRun unlimited = RunWithoutTerminal(c.arguments, c.directory);
    ASSERT_EQ(unlimited.status, 0) << unlimited.out << unlimited.err;
    const ProgramRun limited = RunLimited(RLIMIT_NOFILE, c.descriptors, c.arguments, c.directory);
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, "");
    EXPECT_TRUE(limited.out == unlimited.out)
        << limited.out.size() << " bytes written, not " << unlimited.out.size();
  }
  RemoveCardDirectory(generated);
}

}  // namespace
