#include "data/card_database.h"

#include <cstdio>

#include "common/fatal_error.h"
#include "common/program_state.h"
#include "common/rounding.h"
#include "data/card_file.h"

namespace {

constexpr int kCardsPerFile = 30;
constexpr FailureSite kNegativeCardCount{0x0001, 0x0040};
constexpr FailureSite kNegativeLineCount{0x0001, 0x0041};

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
  for (std::int64_t i = 1; static_cast<double>(i) <= count; ++i) {
    g_card_titles.push_back(ReadTextLine());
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
  for (std::int64_t j = 1; static_cast<double>(j) <= count; ++j) {
    g_card_lines.push_back(ReadTextLine());
  }
  return count;
}

void ReleaseCardLines() {
  g_card_lines.clear();
}

void ResetCardDatabase() {
  CloseCardFile();
  g_reader = ReaderState{};
}
