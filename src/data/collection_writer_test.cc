/*
 * Drives whole collections through StartCollection, WriteCard and FinishCollection in a fresh
 * temporary directory, then compares the folder's listing and the files' bytes with what the card
 * numbers predict. Card content follows from the card number alone, so a test can work out any
 * file's text without keeping what it wrote. Several tests rest on the writer's lifetime or on the
 * moment a file appears, so the order of their steps matters.
 */
#include "data/collection_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "data/card_database.h"
#include "data/card_test_support.h"

namespace {

class CollectionWriterTest : public CardDirectoryTest {
 protected:
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The names in the test's folder, in order.
  std::vector<std::string> Listing(const std::string& folder = "") const {
    // Names starting with a dot are listed too, so a leftover hidden file would show. The default
    // empty folder name stands for the test's directory itself.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / folder)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorting goes by byte, which puts capitals before small
    // letters.
    std::sort(names.begin(), names.end());
    return names;
  }

  CollectionWriter Start(const std::string& folder, bool replace = false) const {
    auto started = StartCollection(Path(folder), replace);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the test goes on with an empty writer.
    if (auto* failure = std::get_if<WriteFailure>(&started)) {
      ADD_FAILURE() << failure->action << " " << failure->file << ": " << failure->system_error;
      return {};
    }
    // The writer cannot be copied, so it has to be moved out of the variant.
    return std::move(std::get<CollectionWriter>(started));
  }
};

// Card c of the tests: its title and lines name it.
std::vector<std::string> CardLinesOf(int c) {
  std::vector<std::string> lines;
  // The remainder gives zero to three lines: card 4 has none, card 31 has three and card 61 has
  // one.
  for (int k = 0; k < c % 4; ++k)
    lines.push_back("card " + std::to_string(c) + " line " + std::to_string(k));
  return lines;
}

std::optional<WriteFailure> WriteTestCard(CollectionWriter& writer, int c) {
  const std::vector<std::string> lines = CardLinesOf(c);
  // The views point into `lines`, which has to outlive the call; WriteCard copies the text into
  // its pending buffers.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return WriteCard(writer, "Title " + std::to_string(c), views);
}

// Thirty cards to a file, CR LF line ends, every count exact: what the reader reads back.
TEST_F(CollectionWriterTest, WritesCardsAsTheReaderReadsThem) {
  CollectionWriter writer = Start("cards");
  // 61 cards fill two files of thirty and leave one card for cardra.003. A returned value means
  // failure, hence ASSERT_FALSE.
  for (int c = 1; c <= 61; ++c) ASSERT_FALSE(WriteTestCard(writer, c));
  ASSERT_FALSE(FinishCollection(writer));
  EXPECT_EQ(Listing("cards"), (std::vector<std::string>{"card.inf", "card.ovv", "cardra.001",
                                                        "cardra.002", "cardra.003"}));
  EXPECT_EQ(Read("cards/card.inf"), "61\r\n");
  EXPECT_TRUE(Read("cards/card.ovv").starts_with("Title 1\r\nTitle 2\r\n"));
  EXPECT_EQ(Read("cards/cardra.003"), "1\r\ncard 61 line 0\r\n");
  EXPECT_TRUE(Read("cards/cardra.002").starts_with("3\r\ncard 31 line 0\r\ncard 31 line 1\r\n"));

  auto opened = OpenCardDatabase(Path("cards"));
  ASSERT_TRUE(std::holds_alternative<CardDatabase>(opened));
  CardDatabase& database = std::get<CardDatabase>(opened);
  EXPECT_EQ(database.card_count, 61);
  Card card;
  for (int c = 1; c <= 61; ++c) {
    ASSERT_FALSE(LoadNextCard(database, card)) << c;
    EXPECT_EQ(card.title, "Title " + std::to_string(c));
    const std::vector<std::string> expected = CardLinesOf(c);
    EXPECT_EQ(std::vector<std::string>(card.lines.begin(), card.lines.end()), expected) << c;
  }
}

TEST_F(CollectionWriterTest, NoCardsStillHaveTheFilesTheReaderOpens) {
  CollectionWriter writer = Start("empty");
  ASSERT_FALSE(FinishCollection(writer));
  EXPECT_EQ(Listing("empty"), (std::vector<std::string>{"card.inf", "card.ovv", "cardra.001"}));
  EXPECT_EQ(Read("empty/card.inf"), "0\r\n");
  // Read also gives an empty string for a file that is missing, so it is the listing above that
  // proves these two exist.
  EXPECT_EQ(Read("empty/card.ovv"), "");
  EXPECT_EQ(Read("empty/cardra.001"), "");
}

// Until the collection is finished, nothing shows in the folder, or above it where the
// folder is yet to be made; a writer dropped unfinished leaves both as they were.
TEST_F(CollectionWriterTest, NothingShowsBeforeTheEndAndAnUnfinishedWriterLeavesNothing) {
  WriteFile("notes.txt", "mine");
  std::filesystem::create_directory(Path("old"));
  {
    // The inner block ends both writers' lives before the second look. `fresh` makes its files in
    // the test's directory, `existing` in "old".
    CollectionWriter fresh = Start("new");
    CollectionWriter existing = Start("old");
    // 45 cards leave one card-text file complete and a second half full, so both kinds are
    // dropped.
    for (int c = 1; c <= 45; ++c) {
      ASSERT_FALSE(WriteTestCard(fresh, c));
      ASSERT_FALSE(WriteTestCard(existing, c));
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"notes.txt", "old"}));
    EXPECT_TRUE(Listing("old").empty());
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"notes.txt", "old"}));
  EXPECT_TRUE(Listing("old").empty());
}

// Replacing a collection leaves the new one alone: the old card files it does not have
// go, whatever their letter case; other files stay.
TEST_F(CollectionWriterTest, ReplacingRemovesTheOldCardFiles) {
  std::filesystem::create_directory(Path("cards"));
  // "cardra.0004" counts as a card file because only digits follow the dot; "cardra.txt" does not.
  for (const char* name : {"CARD.INF", "card.ovv", "cardra.001", "CARDRA.002", "cardra.0004",
                           "cardra.txt", "notes.txt"}) {
    WriteFile(std::string("cards/") + name, "old");
  }
  EXPECT_EQ(CardFilesIn(Path("cards")),
            (std::vector<std::string>{"CARD.INF", "CARDRA.002", "card.ovv", "cardra.0004",
                                      "cardra.001"}));
  CollectionWriter writer = Start("cards", true);
  // One card needs only cardra.001, so CARDRA.002 and cardra.0004 have no successor and must be
  // removed.
  ASSERT_FALSE(WriteTestCard(writer, 1));
  ASSERT_FALSE(FinishCollection(writer));
  EXPECT_EQ(Listing("cards"), (std::vector<std::string>{"card.inf", "card.ovv", "cardra.001",
                                                        "cardra.txt", "notes.txt"}));
  EXPECT_EQ(Read("cards/card.inf"), "1\r\n");
  EXPECT_EQ(Read("cards/cardra.001"), "1\r\ncard 1 line 0\r\n");
  EXPECT_EQ(Read("cards/notes.txt"), "old");
}

// Without replacing, a card file that appears meanwhile stops the collection whole.
TEST_F(CollectionWriterTest, ACardFileThatAppearsMeanwhileStopsTheCollection) {
  std::filesystem::create_directory(Path("cards"));
  CollectionWriter writer = Start("cards");
  // With 31 cards, two card-text files are already in place when card.ovv meets the existing one;
  // both must be taken back.
  for (int c = 1; c <= 31; ++c) ASSERT_FALSE(WriteTestCard(writer, c));
  WriteFile("cards/card.ovv", "someone else's");
  const auto failure = FinishCollection(writer);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->file, "card.ovv");
  EXPECT_EQ(failure->system_error, EEXIST);
  EXPECT_EQ(Listing("cards"), (std::vector<std::string>{"card.ovv"}));
  EXPECT_EQ(Read("cards/card.ovv"), "someone else's");
}

// A process that may keep few files open gives the files written in full hidden names
// and closes them, and still writes the whole collection.
TEST_F(CollectionWriterTest, FilesBeyondWhatMayBeKeptOpenGetHiddenNames) {
  constexpr int kCards = 30 * 60 + 1;
  const pid_t pid = fork();
  if (pid == 0) {
    // The hard limit is lowered as well, or StartCollection would raise the soft one again. This
    // happens in a child process so that the test program keeps its own limit.
    const rlimit few = {40, 40};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
    auto started = StartCollection(Path("cards"), false);
    if (!std::holds_alternative<CollectionWriter>(started)) _exit(3);
    CollectionWriter& writer = std::get<CollectionWriter>(started);
    for (int c = 1; c <= kCards; ++c) {
      if (WriteTestCard(writer, c)) _exit(4);
    }
    // _exit keeps the child out of the test framework's own shutdown; each code from 2 to 5 names
    // the step that failed.
    _exit(FinishCollection(writer) ? 5 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> names = Listing("cards");
  EXPECT_EQ(names.size(), 2u + 61u);  // card.inf, card.ovv, cardra.001 to cardra.061
  EXPECT_EQ(names.front(), "card.inf");
  EXPECT_EQ(names.back(), "cardra.061");
  EXPECT_EQ(Read("cards/card.inf"), std::to_string(kCards) + "\r\n");
  // Card 1801 is the first of file 61, and 1801 % 4 gives it one line.
  EXPECT_EQ(Read("cards/cardra.061"), "1\r\ncard 1801 line 0\r\n");
}

TEST_F(CollectionWriterTest, AFolderThatCannotBeMadeIsAFailure) {
  WriteFile("file", "x");
  // In turn: the folder above does not exist, the path is a plain file, and the folder above is a
  // plain file. Each is refused at the start, before a card is written.
  for (const char* folder : {"missing/cards", "file", "file/cards"}) {
    SCOPED_TRACE(folder);
    auto started = StartCollection(Path(folder), false);
    ASSERT_TRUE(std::holds_alternative<WriteFailure>(started));
    EXPECT_NE(std::get<WriteFailure>(started).system_error, 0);
  }
}

}  // namespace
