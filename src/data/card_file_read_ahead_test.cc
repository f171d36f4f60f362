#include "data/card_file_read_ahead.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/card_test_support.h"
#include "data/card_text_file_name.h"

namespace {

using CardFileReadAheadTest = CardDirectoryTest;

// The first line of a card-text file as the reader would take it, or the failure's message.
std::string FirstLine(std::variant<CardFile, CardFailure> taken) {
  if (const auto* failure = std::get_if<CardFailure>(&taken)) {
    return "fatal: " + std::string(failure->message) + " " + failure->file;
  }
  CardFile& file = std::get<CardFile>(taken);
  std::vector<std::string_view> lines;
  if (TakeBlockLines(file, 1, lines) == 1) return std::string(lines[0]);
  Text line;
  if (const auto failure = ReadTextLine(file, line))
    return "fatal: " + std::string(failure->message);
  return line;
}

TEST_F(CardFileReadAheadTest, TakesEveryFileInOrderReadyOrNot) {
  for (int number = 2; number <= 6; ++number) {
    if (number != 5) WriteFile(CardTextFileName(number), "file " + std::to_string(number) + "\r\n");
  }
  // Taken at once and again and again, some files are ready and some are opened by the
  // taker itself; either way each is the file asked for, and the missing one fails as
  // opening it here would.
  for (int round = 0; round < 50; ++round) {
    CardFileReadAhead ahead = StartReadAhead(Directory(), 2, 6);
    std::vector<std::string> got;
    for (int number = 2; number <= 6; ++number) {
      got.push_back(FirstLine(TakeCardTextFile(ahead, Directory(), number, nullptr)));
    }
    ASSERT_EQ(got, (std::vector<std::string>{"file 2", "file 3", "file 4",
                                             "fatal: File not found cardra.005", "file 6"}))
        << "round " << round;
  }
}

TEST_F(CardFileReadAheadTest, FilesOutsideTheRangeAreOpenedByTheTaker) {
  WriteFile(CardTextFileName(1), "file 1\r\n");
  WriteFile(CardTextFileName(9), "file 9\r\n");
  CardFileReadAhead ahead = StartReadAhead(Directory(), 2, 3);
  EXPECT_EQ(FirstLine(TakeCardTextFile(ahead, Directory(), 1, nullptr)), "file 1");
  EXPECT_EQ(FirstLine(TakeCardTextFile(ahead, Directory(), 9, nullptr)), "file 9");
  CardFileReadAhead none = StartReadAhead(Directory(), 5, 4);
  EXPECT_EQ(FirstLine(TakeCardTextFile(none, Directory(), 9, nullptr)), "file 9");
}

}  // namespace
