// The card database over arbitrary file contents, every card loaded in order.
//
// The input is cut at each byte 255 into the contents of "card.inf", "card.ovv",
// "cardra.001", "cardra.002" and "cardra.003", in that order; files the input does not
// reach are missing. Whatever the files hold, the run must end (normally or with a read
// failure) without touching memory it does not own, and every text it holds must fit a
// text's length. The memory limit of the fuzzer catches anything sized from a count in
// the files. The raw form of each card must hold what its views do.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/rounding.h"
#include "data/card_database.h"
#include "data/card_files_fuzz_input.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckCard(const Card& card, std::size_t file_size) {
  // Every line read takes at least one byte of its file.
  if (card.lines.size() > file_size) Fail("more lines held than the file has bytes");
  if (card.title.size() > kMaxTextLength) Fail("a title longer than a text holds");
  for (std::string_view line : card.lines) {
    if (line.size() > kMaxTextLength) Fail("a line longer than a text holds");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> files = WriteCardFiles(data, size);
  const auto file_size = [&files](std::size_t f) { return f < files.size() ? files[f].size() : 0; };

  // Read twice in step: with the views of every card, and in the raw form.
  auto opened = OpenCardDatabase(".");
  auto raw_opened = OpenCardDatabase(".");
  if (opened.index() != raw_opened.index()) Fail("the same database opened differently");
  if (auto* database = std::get_if<CardDatabase>(&opened)) {
    CardDatabase& raw_database = std::get<CardDatabase>(raw_opened);
    Card card;
    Card raw;
    for (std::int64_t c = 1; static_cast<double>(c) <= database->card_count; ++c) {
      const bool failed = LoadNextCard(*database, card).has_value();
      if (LoadNextCard(raw_database, raw, CardForm::kRaw).has_value() != failed) {
        Fail("the raw form failed elsewhere");
      }
      if (failed) break;
      // Only three card-text files exist, so a fourth is never reached.
      if (c > 90) Fail("a card was read from a file that does not exist");
      CheckCard(card, file_size(2 + static_cast<std::size_t>((c - 1) / 30)));
      const std::vector<std::string_view>& raw_lines = CardLineViews(raw);
      if (raw.title != card.title ||
          std::bit_cast<std::uint32_t>(raw.line_count) !=
              std::bit_cast<std::uint32_t>(card.line_count) ||
          !std::equal(raw_lines.begin(), raw_lines.end(), card.lines.begin(), card.lines.end())) {
        Fail("a raw card differs from its views");
      }
    }
  }
  return 0;
}
