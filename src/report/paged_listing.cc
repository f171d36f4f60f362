#include "report/paged_listing.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "report/results_header.h"

namespace {

// The first row that the listing must not end on; reaching it starts a new page.
constexpr int kPageEndRow = 23;

// Pages whose start is kept: every this many. Any other page is found by filling the
// pages after the nearest kept one on the cell screen, unseen, which keeps the memory
// small over a listing of tens of thousands of pages.
constexpr std::size_t kPagesPerSpot = 32;

constexpr char kEscape[] = "\x1b";
constexpr int kHomeScanCode = 71;
constexpr int kPageUpScanCode = 73;

// The keys of each wait, for the hint row below the screen (0xFA is the middle dot).
constexpr std::string_view kPageBreakHints =
    "any key  next page \xFA PgUp Home  back \xFA Esc  leave";
constexpr std::string_view kFinalWaitHints =
    "end of the listing \xFA any key  leave \xFA PgUp Home  back";

// The listing positioned at the start of page `page`, with its header drawn.
std::optional<CardFailure> GoToPage(std::string_view caption, CollectionListing& listing,
                                    const std::vector<ListingSpot>& spots, std::size_t page) {
  if (auto failure = SeekListing(listing, spots[page / kPagesPerSpot])) return failure;
  DrawResultsHeader(caption);
  for (std::size_t skipped = page % kPagesPerSpot; skipped > 0; --skipped) {
    const auto fill = FillPage(listing);
    if (const auto* failure = std::get_if<CardFailure>(&fill)) return *failure;
    DrawResultsHeader(caption);
  }
  return std::nullopt;
}

}  // namespace

std::variant<PageFill, CardFailure> FillPage(CollectionListing& listing) {
  for (;;) {
    auto next = NextListingLine(listing);
    if (auto* failure = std::get_if<CardFailure>(&next)) return std::move(*failure);
    if (std::holds_alternative<ListingEnd>(next)) return PageFill::kEnded;
    const ListingLine& line = std::get<ListingLine>(next);
    if (line.colours_before) SetColours(*line.colours_before);
    PrintLine(line.text);
    if (line.colours_after) SetColours(*line.colours_after);
    if (CursorRow() >= kPageEndRow) return PageFill::kFull;
  }
}

std::optional<CardFailure> ShowPagedListing(std::string_view caption, CollectionListing& listing) {
  const Text home = ExtendedKey(kHomeScanCode);
  const Text page_up = ExtendedKey(kPageUpScanCode);
  std::vector<ListingSpot> spots{TellListing(listing)};
  std::size_t page = 0;         // the page on the screen
  std::size_t pages_begun = 1;  // pages whose start is known
  for (;;) {
    const auto fill = FillPage(listing);
    if (const auto* failure = std::get_if<CardFailure>(&fill)) return *failure;
    const bool ended = std::get<PageFill>(fill) == PageFill::kEnded;
    if (!ended && page + 1 == pages_begun) {
      if (pages_begun % kPagesPerSpot == 0) spots.push_back(TellListing(listing));
      ++pages_begun;
    }

    ShowKeyHints(ended ? kFinalWaitHints : kPageBreakHints);
    Text key = WaitKey();
    while ((key == page_up || key == home) && page == 0) {
      RefusalTone();
      key = WaitKey();
    }
    // None while the next page is read, nor for a fatal error stop on the way.
    ShowKeyHints("");
    if (key == kEscape) return std::nullopt;
    if (key == page_up || key == home) {
      page = key == home ? 0 : page - 1;
      if (auto failure = GoToPage(caption, listing, spots, page)) return failure;
      continue;
    }
    if (ended) return std::nullopt;
    ++page;
    DrawResultsHeader(caption);
  }
}
