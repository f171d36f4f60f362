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
      text +=
          "3\r\n1\r\nAldo Vance vs. Pim Kestrel, card " + std::to_string(c) + "\r\nRating: **\r\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "cardra.%03d", f);
    collection.push_back({name, text});
  }
  return collection;
}

// RunWithoutTerminal with `resource` limited to `limit` in the child.
ProgramRun RunLimited(int resource, rlim_t limit, const std::vector<std::string>& arguments,
                      const std::string& directory) {
  const ChildLimit child{resource, limit};
  return RunWithoutTerminal(arguments, directory, &child);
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
  // One fewer than a search needs: the limit is in force, and the failure names the file.
  const ProgramRun starved = RunLimited(RLIMIT_NOFILE, 4, {"--print", "all"}, SampleDirectory());
  EXPECT_EQ(starved.status, 2);
  EXPECT_NE(starved.err.find("cardra.001: Path/File access error (too many open files)"),
            std::string::npos)
      << starved.err;
  RemoveCardDirectory(generated);
}

// One card of 100,000 lines, each with a NUL that the reading rules drop, so that every
// line is copied out of the file's block: about 6 MB of text in memory, within the 16 MiB
// a card may take.
std::vector<FileBytes> OneLargeCard() {
  constexpr int kLines = 100000;
  std::string text = std::to_string(kLines + 1) + "\r\n" + std::to_string(kLines - 1) + "\r\n";
  for (int j = 1; j < kLines; ++j) {
    text += "Aldo Vance vs. Pim Kestrel, round " + std::to_string(j) + std::string(1, '\0') +
            ", Harbor Hall\r\n";
  }
  text += "Rating: ***\r\n";
  return {{"card.inf", "1\r\n"}, {"card.ovv", "Harbor Hall Open\r\n"}, {"cardra.001", text}};
}

TEST(LimitsEndToEndTest, LittleAddressSpaceEndsInOutOfMemoryNeverInAnAbort) {
#if defined(STARSIFT_SANITIZED)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits";
#endif
  const std::string many = MakeCardDirectory(ManyFiles(120));
  const std::string large = MakeCardDirectory(OneLargeCard());
  ASSERT_FALSE(many.empty());
  ASSERT_FALSE(large.empty());
  for (const std::string& directory : {SampleDirectory(), many, large}) {
    const ProgramRun unlimited = RunWithoutTerminal({"--print", "all"}, directory);
    ASSERT_EQ(unlimited.status, 0) << unlimited.err;
    for (const int mebibytes : {8, 10, 12, 16, 24, 30, 32, 48, 64}) {
      SCOPED_TRACE(directory + " in " + std::to_string(mebibytes) + " MiB");
      const ProgramRun limited = RunLimited(RLIMIT_AS, static_cast<rlim_t>(mebibytes) << 20,
                                            {"--print", "all"}, directory);
      if (limited.status == 0) {
        EXPECT_EQ(limited.err, "");
        EXPECT_TRUE(limited.out == unlimited.out) << limited.out.size() << " bytes written";
        continue;
      }
      // The diagnosis is one line; what was listed before is the start of the listing.
      EXPECT_EQ(limited.status, 2) << limited.err;
      EXPECT_TRUE(limited.err.starts_with("starsift: ")) << limited.err;
      EXPECT_NE(limited.err.find("Out of memory"), std::string::npos) << limited.err;
      EXPECT_EQ(limited.err.find('\n'), limited.err.size() - 1) << limited.err;
      EXPECT_TRUE(unlimited.out.starts_with(limited.out)) << limited.out.size() << " bytes written";
    }
  }
  RemoveCardDirectory(many);
  RemoveCardDirectory(large);
}

}  // namespace
