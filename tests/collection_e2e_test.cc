// Making and mending a collection with the real program: --export and --import round
// trips, an import killed while it writes, and --check reporting every file in one run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"

namespace {

// A folder made for one test, removed at its end.
class CollectionEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeCardDirectory({});
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { RemoveCardDirectory(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

// Every file of a folder by name, with its bytes.
std::vector<FileBytes> FilesOf(const std::string& folder) {
  std::vector<FileBytes> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back({entry.path().filename().string(), ReadWhole(entry.path().string())});
  }
  std::sort(files.begin(), files.end(),
            [](const FileBytes& a, const FileBytes& b) { return a.name < b.name; });
  return files;
}

std::vector<std::string> NamesOf(const std::vector<FileBytes>& files) {
  std::vector<std::string> names;
  for (const FileBytes& file : files) names.push_back(file.name);
  return names;
}

// Whether two folders hold the same files, byte for byte; says which differ.
testing::AssertionResult SameFiles(const std::string& expected, const std::string& actual) {
  const std::vector<FileBytes> a = FilesOf(expected);
  const std::vector<FileBytes> b = FilesOf(actual);
  if (NamesOf(a) != NamesOf(b)) return testing::AssertionFailure() << "not the same file names";
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].bytes != b[k].bytes) return testing::AssertionFailure() << a[k].name << " differs";
  }
  return testing::AssertionSuccess();
}

// Runs the program with standard input from the file `input`.
ProgramRun RunWithInput(const std::vector<std::string>& arguments, const std::string& input) {
  const std::string quoted = "'" + input + "'";
  std::string command = "exec \"$0\"";
  for (std::size_t k = 0; k < arguments.size(); ++k)
    command += " \"$" + std::to_string(k + 1) + "\"";
  std::vector<std::string> words = {"-c", command + " <" + quoted, STARSIFT_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ProgramRun run;
  char pattern[] = "/tmp/starsift-run-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return run;
  const std::string scratch = pattern;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open((scratch + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((scratch + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>("/bin/sh")};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  run.status = Reap(pid);
  run.out = ReadWhole(scratch + "/out");
  run.err = ReadWhole(scratch + "/err");
  RemoveCardDirectory(scratch);
  return run;
}

// A small deterministic generator of card collections.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

// A line as a card file holds it: any byte but NUL, LF, CR and Ctrl-Z, which the reader
// never keeps in a line.
std::string RandomText(Random& random, int most) {
  std::string text;
  const int length = random.Below(most + 1);
  for (int k = 0; k < length; ++k) {
    int byte;
    do {
      byte = random.Below(3) == 0 ? 1 + random.Below(255) : 32 + random.Below(95);
    } while (byte == 10 || byte == 13 || byte == 26);
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

const char* const kRatings[] = {"DUD", "*", "** 1/2", "-*", " 3/4", "**1/2", "*****", "x"};

// One card's lines: text, blocks with ratings, empty lines, numbers inside blocks.
std::vector<std::string> RandomCard(Random& random) {
  std::vector<std::string> lines;
  const int parts = random.Below(6);
  for (int part = 0; part < parts; ++part) {
    if (random.Below(3) == 0) {
      lines.push_back(random.Below(2) == 0 ? "" : "Notes " + RandomText(random, 30));
      continue;
    }
    const int body = 1 + random.Below(4);
    lines.push_back(std::to_string(body - 1 == 0 ? 1 : body - 1));
    const int real = body == 1 ? 2 : body;
    for (int k = 0; k + 1 < real; ++k) {
      lines.push_back(random.Below(4) == 0 ? std::to_string(random.Below(9)) + " words"
                                           : RandomText(random, 60));
    }
    lines.push_back(std::string("Rating: ") + kRatings[random.Below(8)]);
  }
  return lines;
}

// The files of a collection of `cards` random cards. Plain ones are as an import writes
// them; others have what a reader passes over or reads the same: counts with more on
// their lines or fractions, bytes after the last card of a file or title, a Ctrl-Z.
std::vector<FileBytes> RandomCollection(Random& random, int cards, bool plain) {
  const auto text_after = [&](std::string& file) {
    if (plain) return;
    if (random.Below(2) == 0) file += "left over\r\nbytes";
    if (random.Below(2) == 0) file += "\x1a more after Ctrl-Z";
  };
  std::string inf = std::to_string(cards) + (plain ? "\r\n" : " cards, more or less\r\n");
  std::string titles;
  std::vector<FileBytes> files;
  std::string texts;
  for (int c = 1; c <= cards; ++c) {
    titles += RandomText(random, 40) + "\r\n";
    const std::vector<std::string> lines = RandomCard(random);
    std::string count = std::to_string(lines.size());
    if (!plain && random.Below(3) == 0) count += random.Below(2) == 0 ? ".5" : "   ";
    texts += count + "\r\n";
    for (const std::string& line : lines) texts += line + "\r\n";
    if (c % 30 == 0 || c == cards) {
      text_after(texts);
      char name[32];
      std::snprintf(name, sizeof name, "cardra.%03d", (c - 1) / 30 + 1);
      files.push_back({name, texts});
      texts.clear();
    }
  }
  if (cards == 0) files.push_back({"cardra.001", ""});
  text_after(titles);
  files.push_back({"card.inf", inf});
  files.push_back({"card.ovv", titles});
  return files;
}

// --export, then --import of what it wrote, into NEW.
void RoundTrip(const std::string& collection, const std::string& exported,
               const std::string& copy) {
  const ProgramRun exporting = RunWithoutTerminal({"--export", collection}, "/");
  ASSERT_EQ(exporting.status, 0) << exporting.err;
  std::ofstream(exported, std::ios::binary) << exporting.out;
  const ProgramRun importing = RunWithoutTerminal({"--import=" + exported, copy}, "/");
  ASSERT_EQ(importing.status, 0) << importing.err;
  EXPECT_EQ(importing.out, "");
}

TEST_F(CollectionEndToEndTest, TheSampleGoesThroughExportAndImportByteForByte) {
  // Through a pipe, as the README shows it.
  const std::string command = "\"$0\" --export \"$1\" | \"$0\" --import=- \"$2\"";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "/bin/sh", "-c", command.c_str(), STARSIFT_BINARY, SampleDirectory().c_str(),
          Path("copy").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_EQ(Reap(pid), 0);
  EXPECT_TRUE(SameFiles(SampleDirectory(), Path("copy")));
  EXPECT_EQ(RunWithoutTerminal({"--check", Path("copy")}, "/").status, 0);
}

// The sample's files are made from the JSON Lines beside it.
TEST_F(CollectionEndToEndTest, TheSampleIsItsJsonLinesImported) {
  const ProgramRun run = RunWithoutTerminal(
      {"--import=" + std::string(STARSIFT_SOURCE_DIR) + "/examples/sample.jsonl", Path("sample")},
      "/");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(SameFiles(SampleDirectory(), Path("sample")));
}

// Collections as an import writes them come back byte for byte; others list the same
// entries for every criterion.
TEST_F(CollectionEndToEndTest, GeneratedCollectionsGoThroughExportAndImport) {
  Random random{1985};
  const int sizes[] = {0, 1, 29, 30, 31, 61, 90, 95};
  int round = 0;
  for (const bool plain : {true, false}) {
    for (const int cards : sizes) {
      SCOPED_TRACE((plain ? "plain, " : "not plain, ") + std::to_string(cards) + " cards");
      const std::string name = std::to_string(round++);
      const std::string original = MakeCardDirectory(RandomCollection(random, cards, plain));
      ASSERT_FALSE(original.empty());
      RoundTrip(original, Path(name + ".jsonl"), Path(name));
      if (plain) {
        EXPECT_TRUE(SameFiles(original, Path(name)));
      } else {
        for (const char* criterion : {"all", "=DUD", ">** 1/2", "<=*", "-*..**", "!=*****"}) {
          SCOPED_TRACE(criterion);
          const ProgramRun before = RunWithoutTerminal({"--json", criterion, original}, "/");
          const ProgramRun after = RunWithoutTerminal({"--json", criterion, Path(name)}, "/");
          EXPECT_EQ(before.status, after.status);
          EXPECT_EQ(before.out, after.out);
        }
      }
      RemoveCardDirectory(original);
    }
  }
}

// Killed while it writes a large input from a pipe, an import leaves the folder as it
// was: a new one is not there, an old collection is untouched.
TEST_F(CollectionEndToEndTest, AnImportKilledWhileItWritesLeavesTheFolderAsItWas) {
  std::string card = R"({"title":"A title","lines":["1","A line of the card","Rating: **"]})";
  card += "\n";
  std::filesystem::create_directory(Path("old"));
  for (const char* name : {"card.inf", "card.ovv", "cardra.001"}) {
    std::ofstream(Path(std::string("old/") + name), std::ios::binary) << name << "\r\n";
  }
  const std::vector<FileBytes> old_files = FilesOf(Path("old"));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--import=-", Path("new")},
        std::vector<std::string>{"--import=-", "--force", Path("old")}}) {
    SCOPED_TRACE(arguments.back());
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      if (dup2(input[0], 0) < 0) _exit(127);
      std::vector<std::string> words = {STARSIFT_BINARY};
      words.insert(words.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(input[0]);
    // Some thousands of cards, more than a hundred files, taken in: then killed while the
    // pipe is still open.
    std::string chunk;
    for (int k = 0; k < 5000; ++k) chunk += card;
    ASSERT_EQ(write(input[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t open_files = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      open_files = 0;
      std::error_code ignored;
      for (auto it =
               std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
           it != std::filesystem::directory_iterator(); ++it) {
        ++open_files;
      }
      if (open_files > 100) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(open_files, 100u);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(Path("new")));
    const std::vector<FileBytes> now = FilesOf(Path("old"));
    EXPECT_EQ(NamesOf(now), NamesOf(old_files));
    for (std::size_t k = 0; k < now.size() && k < old_files.size(); ++k) {
      EXPECT_EQ(now[k].bytes, old_files[k].bytes) << now[k].name;
    }
    EXPECT_EQ(NamesOf(FilesOf(folder_)), (std::vector<std::string>{"old"}));
  }
}

TEST_F(CollectionEndToEndTest, AnImportSaysWhatItRefusesAndWritesNothing) {
  std::ofstream(Path("input.jsonl"), std::ios::binary)
      << R"({"title":"Fine","lines":[]})"
         "\n"
      << R"({"title":"Kestrel’s night","rating":"**1/2","lines":["x"]})"
         "\n";
  const ProgramRun refused = RunWithInput({"--import=-", Path("new")}, Path("input.jsonl"));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "starsift: <stdin>:2:18: error: the title holds '’' (U+2019), which code page 437 "
            "lacks; write ' instead\n"
            "starsift: nothing was written to '" +
                Path("new") + "'\n");
  EXPECT_FALSE(std::filesystem::exists(Path("new")));

  // A folder that holds a collection is replaced only with --force.
  const ProgramRun missing = RunWithoutTerminal({"--import=nowhere.jsonl", Path("new")}, folder_);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "starsift: cannot read 'nowhere.jsonl': no such file or directory\n");
  std::ofstream(Path("input.jsonl"), std::ios::binary) << R"({"title":"Fine","lines":[]})"
                                                          "\n";
  ASSERT_EQ(RunWithoutTerminal({"--import=input.jsonl", "cards"}, folder_).status, 0);
  const ProgramRun again = RunWithoutTerminal({"--import=input.jsonl", "cards"}, folder_);
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err,
            "starsift: 'cards' holds card files already (card.inf, ...): --force replaces them\n");
  const ProgramRun forced =
      RunWithoutTerminal({"--import=input.jsonl", "--force", "cards"}, folder_);
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.err, "");
}

TEST_F(CollectionEndToEndTest, AnExportStopsWhereACardFileStopsTheReading) {
  const std::string directory = MakeCardDirectory(
      {{"card.inf", "2\r\n"}, {"card.ovv", "A\r\nB\r\n"}, {"cardra.001", "1\r\nx\r\n3\r\ny\r\n"}});
  ASSERT_FALSE(directory.empty());
  const ProgramRun run = RunWithoutTerminal({"--export"}, directory);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "{\"card\":1,\"title\":\"A\",\"lines\":[\"x\"]}\n");
  EXPECT_EQ(run.err,
            "starsift: cardra.001:5: Input past end of file (the file ends where line 2 of card 2 "
            "should be)\n");
  RemoveCardDirectory(directory);
}

// A collection written with LF line ends throughout: every file is reported in one run.
TEST_F(CollectionEndToEndTest, CheckReportsEveryFileWithLfLineEndsInOneRun) {
  std::string titles, first, second;
  for (int c = 1; c <= 40; ++c) titles += "Card " + std::to_string(c) + "\n";
  for (int c = 1; c <= 30; ++c) first += "2\n1\nRating: *\n";
  for (int c = 31; c <= 40; ++c) second += "2\n1\nRating: **\n";
  const std::string directory = MakeCardDirectory(
      {{"card.inf", "40\n"}, {"card.ovv", titles}, {"cardra.001", first}, {"cardra.002", second}});
  ASSERT_FALSE(directory.empty());
  const ProgramRun run = RunWithoutTerminal({"--check"}, directory);
  EXPECT_EQ(run.status, 1);
  for (const char* file : {"card.inf", "card.ovv", "cardra.001", "cardra.002"}) {
    EXPECT_NE(run.out.find(std::string(file) + ":1:1: warning: the file has LF line ends"),
              std::string::npos)
        << file << " in\n"
        << run.out;
  }
  for (const char* file : {"card.ovv", "cardra.001", "cardra.002"}) {
    EXPECT_NE(run.out.find(std::string(file) + ":"), std::string::npos);
    EXPECT_NE(run.out.find("error: Input past end of file (the file has LF line ends; card files "
                           "need CR LF, e.g. unix2dos " +
                           std::string(file) + ")"),
              std::string::npos)
        << file << " in\n"
        << run.out;
  }
  EXPECT_TRUE(
      run.out.ends_with("0 cards in 4 files: 7 problems (3 files could not be read "
                        "through)\n"))
      << run.out;
  RemoveCardDirectory(directory);
}

}  // namespace
