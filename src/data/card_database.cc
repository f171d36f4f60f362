#include "data/card_database.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "common/fatal_error.h"
#include "common/program_state.h"
#include "common/rounding.h"
#include "data/card_file.h"

namespace {

constexpr int kCardsPerFile = 30;
constexpr FailureSite kNegativeCardCount{0x0001, 0x0040};
constexpr FailureSite kNegativeLineCount{0x0001, 0x0041};
constexpr FailureSite kTitlesTooLarge{0x0001, 0x0050};
constexpr FailureSite kCardTooLarge{0x0001, 0x0051};

// What the titles, and separately one card's lines, may take in memory. A collection at
// the format's limit (29,970 cards) needs about 3 MiB of titles; a file holding millions
// of tiny lines would otherwise cost far more memory than its size on disk.
constexpr std::size_t kTextMemoryBudget = std::size_t{16} << 20;

// Adds a text read from a file to a list, ending the program with "Out of memory" once the
// list would take more than the budget. Each entry is counted with its own bookkeeping
// and the room the list keeps for growing.
// The texts of released cards, kept for their storage so that loading the next card
// does not allocate every line anew.
std::vector<Text> g_spare_lines;

Text SpareText() {
  if (g_spare_lines.empty()) return Text();
  Text text = std::move(g_spare_lines.back());
  g_spare_lines.pop_back();
  return text;
}

void KeepText(std::vector<Text>& list, std::size_t& used, Text text, FailureSite site) {
  used += 2 * sizeof(Text) + (text.size() > 15 ? text.size() + 1 : 0);
  if (used > kTextMemoryBudget) FatalErrorStop(kOutOfMemory, site);
  list.push_back(std::move(text));
}

struct ReaderState {
  std::int64_t file_number = 1;
  std::int64_t last_card_of_file = kCardsPerFile;
};

ReaderState g_reader;

}  // namespace

std::string CardTextFileName(std::int64_t file_number) {
  char name[32];
  std::snprintf(name, sizeof name, "cardra.%03lld", static_cast<long long>(file_number));
  return name;
}

float OpenCardDatabase() {
  OpenCardFile("card.inf");
  const float count = ReadNumberField();
  CloseCardFile();

  // Titles are kept as they are read, never sized from the count in advance: a huge
  // count over a short file then ends with "Input past end of file" instead of
  // exhausting memory.
  if (RoundHalfEven(count) <= -1) FatalErrorStop(kSubscriptOutOfRange, kNegativeCardCount);
  g_card_titles.clear();

  OpenCardFile("card.ovv");
  std::size_t used = 0;
  for (std::int64_t i = 1; static_cast<double>(i) <= count; ++i) {
    KeepText(g_card_titles, used, ReadTextLine(), kTitlesTooLarge);
  }
  CloseCardFile();

  g_reader = ReaderState{};
  OpenCardFile(CardTextFileName(g_reader.file_number));
  return count;
}

float LoadCardLines(std::int64_t c) {
  if (c > g_reader.last_card_of_file) {
    ++g_reader.file_number;
    g_reader.last_card_of_file += kCardsPerFile;
    CloseCardFile();
    OpenCardFile(CardTextFileName(g_reader.file_number));
  }
  const float count = ReadNumberField();
  if (RoundHalfEven(count) <= -1) FatalErrorStop(kSubscriptOutOfRange, kNegativeLineCount);
  g_card_lines.clear();
  std::size_t used = 0;
  for (std::int64_t j = 1; static_cast<double>(j) <= count; ++j) {
    Text line = SpareText();
    ReadTextLineInto(line);
    KeepText(g_card_lines, used, std::move(line), kCardTooLarge);
  }
  return count;
}

void ReleaseCardLines() {
  for (Text& line : g_card_lines) g_spare_lines.push_back(std::move(line));
  g_card_lines.clear();
}

void ResetCardDatabase() {
  CloseCardFile();
  g_spare_lines.clear();
  g_reader = ReaderState{};
}
