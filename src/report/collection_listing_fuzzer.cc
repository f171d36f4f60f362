// The paged listing of a whole collection over arbitrary file contents, paged forward
// and back as a user might.
//
// Byte 0 chooses the keys: bit k set (of the byte repeated) makes key k a PgUp, every
// third of those a Home; clear, a key that pages forward. The rest of the input is cut at each byte
// 255 into the contents of "card.inf", "card.ovv", "cardra.001", "cardra.002" and "cardra.003";
// files the input does not reach are missing. Whatever the files hold, the listing must end
// (normally, with a read failure, or when the keys run out) without touching memory it
// does not own, and a page shown again must equal its first showing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "data/card_database.h"
#include "data/card_files_fuzz_input.h"
#include "report/paged_listing.h"
#include "report/results_header.h"

namespace {

constexpr int kKeys = 24;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t choice = data[0] * 0x01010101u;
  WriteCardFiles(data + 1, size - 1);

  ScriptReset();
  ScriptKeepShownScreens();
  enum class Move { kForward, kBack, kFirst };
  std::vector<Move> moves;
  int back_keys = 0;
  for (int k = 0; k < kKeys; ++k) {
    if (((choice >> k) & 1) == 0) {
      moves.push_back(Move::kForward);
      ScriptKeys("x");
    } else if (++back_keys % 3 == 0) {
      moves.push_back(Move::kFirst);
      ScriptKey(ExtendedKey(71));
    } else {
      moves.push_back(Move::kBack);
      ScriptKey(ExtendedKey(73));
    }
  }
  SearchCriteria criteria;
  criteria.mode = SearchMode::AnyRating;
  SetColours(kBaseColours);
  DrawResultsHeader("Caption");
  auto opened = OpenCardDatabase(".");
  if (!std::holds_alternative<CardDatabase>(opened)) return 0;
  CollectionListing listing =
      StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria);
  try {
    ShowPagedListing("Caption", listing);
  } catch (const ScriptEnded&) {
    // A listing longer than the keys offered.
  }

  // Each wait shows the screen and takes one key, so the k-th screen shown is the page
  // that key k was typed on; it must equal that page's first showing.
  const std::vector<Screen>& shown = ScriptedShownScreens();
  std::vector<std::size_t> first_showing;  // index into `shown`, by page
  std::size_t page = 0;
  for (std::size_t k = 0; k < shown.size() && k < moves.size(); ++k) {
    if (page == first_showing.size()) first_showing.push_back(k);
    const Screen& first = shown[first_showing[page]];
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (!(shown[k].cells[row - 1][column - 1] == first.cells[row - 1][column - 1])) {
          Fail("a page shown again differs from its first showing");
        }
      }
    }
    if (moves[k] == Move::kForward) {
      ++page;
    } else if (moves[k] == Move::kFirst) {
      page = 0;
    } else if (page > 0) {
      --page;
    }
  }
  return 0;
}
