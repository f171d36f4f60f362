// Pages passed over, as End and a find pass over them, against the same pages drawn,
// over arbitrary file contents: each must end where the drawn one ends, leave the
// listing where it leaves it, and hold the text looked for exactly when the drawn rows 3
// to 22 show it (ASCII letters in either case).
//
// Byte 0 gives the length of the text looked for (1 to 8), the bytes after it the text
// (each made a printable ASCII character); the rest is cut at each byte 255 into the
// contents of "card.inf", "card.ovv", "cardra.001", "cardra.002" and "cardra.003".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_database.h"
#include "data/card_files_fuzz_input.h"
#include "report/listing_find.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

namespace {

// Enough pages to pass over long lines and several files, few enough to stay quick.
constexpr int kMostPages = 200;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

char Small(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether one of the drawn listing rows holds the text, by the plain rule.
bool ShownRowsHold(std::string_view text) {
  for (int row = 3; row <= 22; ++row) {
    const std::string cells = RowText(row);
    for (std::size_t at = 0; at + text.size() <= cells.size(); ++at) {
      bool same = true;
      for (std::size_t k = 0; same && k < text.size(); ++k) {
        same = Small(cells[at + k]) == Small(text[k]);
      }
      if (same) return true;
    }
  }
  return false;
}

std::variant<CollectionListing, CardFailure> Open() {
  SearchCriteria criteria;
  criteria.mode = SearchMode::AnyRating;
  auto opened = OpenCardDatabase(".");
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  return StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t length = 1 + data[0] % 8;
  if (size < 1 + length) return 0;
  std::string text;
  for (std::size_t k = 1; k <= length; ++k) text.push_back(static_cast<char>(' ' + data[k] % 95));
  WriteCardFiles(data + 1 + length, size - 1 - length);

  auto drawn_or_not = Open();
  auto passed_or_not = Open();
  if (!std::holds_alternative<CollectionListing>(drawn_or_not)) return 0;
  CollectionListing& drawn = std::get<CollectionListing>(drawn_or_not);
  CollectionListing& passed = std::get<CollectionListing>(passed_or_not);
  Finding finding{MakeFindText(text), CardLook{}};
  ScriptReset();
  for (int page = 0; page < kMostPages; ++page) {
    SetColours(kBaseColours);
    DrawResultsHeader("Caption");
    const auto fill = FillPage(drawn);
    const auto pass = PassPage(passed, &finding);
    if (const auto* failure = std::get_if<CardFailure>(&fill)) {
      const auto* also = std::get_if<CardFailure>(&pass);
      if (also == nullptr || also->message != failure->message) Fail("one failed, one not");
      return 0;
    }
    if (!std::holds_alternative<PassedPage>(pass)) Fail("only the page passed over failed");
    const PassedPage& page_passed = std::get<PassedPage>(pass);
    if (page_passed.fill != std::get<PageFill>(fill)) Fail("the pages end differently");
    if (page_passed.found != ShownRowsHold(text)) Fail("the text is found where it is not shown");
    const ListingSpot a = TellListing(drawn);
    const ListingSpot b = TellListing(passed);
    if (a.in_card != b.in_card || a.entries_begun != b.entries_begun ||
        a.lines_given != b.lines_given || a.before_card.cards_read != b.before_card.cards_read) {
      Fail("the listing stands elsewhere after the page");
    }
    if (page_passed.fill == PageFill::kEnded) return 0;
  }
  return 0;
}
