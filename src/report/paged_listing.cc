#include "report/paged_listing.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/screen.h"
#include "report/page_rows.h"
#include "report/pager_keys.h"
#include "report/results_header.h"
#include "report/screen_printer.h"

namespace {

// Pages whose start is kept: every this many. Any other page is reached by passing over
// the pages after the nearest kept one, which keeps the memory small over a listing of
// tens of thousands of pages.
constexpr std::size_t kPagesPerSpot = 32;

// How a page's lines ended: as a page, and at which row counted after its last line.
struct PageEnd {
  PageFill fill;
  int row_after;
};

// Takes the lines of one page from the listing, handing each line of the entries that
// `looks_at` picks to `on_line` with the row it begins on and the row after it
// (page_rows.h). The one rule of where pages break.
template <typename LooksAt, typename OnLine>
std::variant<PageEnd, CardFailure> WalkPage(CollectionListing& listing, LooksAt&& looks_at,
                                            OnLine&& on_line) {
  int row = kFirstListingRow;
  for (;;) {
    auto next = NextListingEntry(listing);
    if (auto* failure = std::get_if<CardFailure>(&next)) return std::move(*failure);
    if (std::holds_alternative<ListingEnd>(next)) return PageEnd{PageFill::kEnded, row};
    const ListingEntry& entry = std::get<ListingEntry>(next);
    const bool look = looks_at(entry);
    if (!look && entry.lines.longest <= static_cast<std::size_t>(kScreenColumns)) {
      // Lines of a row each: as many rows as lines, and no line need be looked at.
      const std::size_t left = entry.lines.count - entry.lines_given;
      const auto rows = static_cast<std::size_t>(kPageEndRow - row);
      const std::size_t taken = std::min(left, rows);
      TakeListingLines(listing, taken);
      row += static_cast<int>(taken);
      if (row >= kPageEndRow) return PageEnd{PageFill::kFull, row};
      continue;
    }
    const std::size_t taken =
        HandEntryLines(ListingMatch(listing), entry.lines_given, [&](const ListingLine& line) {
          const int first_row = row;
          row += LineRows(line.text.size());
          if (look) on_line(line, first_row, row);
          return row < kPageEndRow;
        });
    TakeListingLines(listing, taken);
    if (row >= kPageEndRow) return PageEnd{PageFill::kFull, row};
  }
}

std::variant<PageEnd, CardFailure> DrawPageLines(CollectionListing& listing) {
  return WalkPage(
      listing, [](const ListingEntry&) { return true; },
      [](const ListingLine& line, int, int) {
        if (line.colours_before) SetColours(*line.colours_before);
        PrintLine(line.text);
        if (line.colours_after) SetColours(*line.colours_after);
      });
}

// The last of the rows first_row to last_row (counted as in page_rows.h) of a line that
// begins on line_row and holds the text; 0 when none does.
int LastRowWithText(std::string_view text, int line_row, int first_row, int last_row,
                    const FindText& find) {
  if (!RowsMayHoldText(text, find)) return 0;
  for (int row = last_row; row >= first_row; --row) {
    const auto offset = static_cast<std::size_t>(row - line_row) * kScreenColumns;
    const std::string_view shown = offset < text.size() ? text.substr(offset) : std::string_view();
    if (RowHasText(shown.substr(0, kScreenColumns), find)) return row;
  }
  return 0;
}

// Shows the occurrences of the text in the listing rows on the screen with their colours
// swapped.
void SwapFoundText(const FindText& find) {
  const auto length = static_cast<int>(find.folded.size());
  for (int row = kFirstListingRow; row <= kLastListingRow; ++row) {
    for (const int column : TextColumns(RowText(row), find)) {
      SwapCellColours(row, column, column + length - 1);
    }
  }
}

// What is known of the listing's pages, and where the listing stands among them.
struct Pages {
  std::vector<ListingSpot> spots;   // the start of page k * kPagesPerSpot, for each k
  std::size_t known = 1;            // pages whose start is known: 0 to known - 1
  std::optional<std::size_t> last;  // the last page, once the listing's end was reached
  std::optional<std::size_t> at;    // the page at whose start the listing stands, if any
  // The page whose start was told last, and that start: the page found by passing over
  // pages is shown from there.
  std::size_t told_page = 0;
  ListingSpot told;
};

struct Pager {
  std::string_view caption;
  CollectionListing& listing;
  Pages pages;
  std::size_t shown = 0;        // the page on the screen
  bool nothing_listed = false;  // the listing has no line at all
};

// Notes how a page just drawn or passed over ended: the listing stands after it.
void NotePageEnd(Pager& pager, std::size_t page, PageFill fill) {
  Pages& pages = pager.pages;
  if (fill == PageFill::kEnded) {
    pages.last = page;
    pages.at.reset();
    return;
  }
  pages.at = page + 1;
  if (page + 1 == pages.known) {
    if (pages.known % kPagesPerSpot == 0) pages.spots.push_back(TellListing(pager.listing));
    ++pages.known;
  }
}

// Tells the start of the page at which the listing stands.
void TellPageStart(Pager& pager) {
  pager.pages.told_page = *pager.pages.at;
  pager.pages.told = TellListing(pager.listing);
}

// A read failure while passing over the page told last: that page is drawn up to where
// the reading fails, as paging forward would have shown it. Returns the failure to show.
CardFailure DrawUpToFailure(Pager& pager, CardFailure failure) {
  pager.pages.at.reset();
  if (SeekListing(pager.listing, pager.pages.told)) return failure;
  DrawResultsHeader(pager.caption);
  auto drawn = DrawPageLines(pager.listing);
  if (auto* again = std::get_if<CardFailure>(&drawn)) return std::move(*again);
  return failure;
}

// Passes over the page at which the listing stands, looking for the text if given.
std::variant<PassedPage, CardFailure> PassOn(Pager& pager, Finding* finding) {
  const std::size_t page = *pager.pages.at;
  TellPageStart(pager);
  auto passed = PassPage(pager.listing, finding);
  if (auto* failure = std::get_if<CardFailure>(&passed)) {
    return DrawUpToFailure(pager, std::move(*failure));
  }
  NotePageEnd(pager, page, std::get<PassedPage>(passed).fill);
  return passed;
}

// The listing at the start of a page whose start is known.
std::optional<CardFailure> MoveToPage(Pager& pager, std::size_t page) {
  Pages& pages = pager.pages;
  if (pages.at == page) return std::nullopt;
  if (pages.told_page == page) {
    pages.at.reset();
    if (auto failure = SeekListing(pager.listing, pages.told)) return failure;
    pages.at = page;
    return std::nullopt;
  }
  // From the nearest kept start, unless the listing stands between it and the page.
  const std::size_t kept = page / kPagesPerSpot;
  if (!pages.at || *pages.at > page || *pages.at < kept * kPagesPerSpot) {
    pages.at.reset();
    if (auto failure = SeekListing(pager.listing, pages.spots[kept])) return failure;
    pages.at = kept * kPagesPerSpot;
  }
  while (*pages.at < page) {
    auto passed = PassOn(pager, nullptr);
    if (auto* failure = std::get_if<CardFailure>(&passed)) return std::move(*failure);
  }
  return std::nullopt;
}

// Shows a page whose start is known exactly as paging forward shows it, with the
// occurrences of the text swapped when one is given.
std::optional<CardFailure> ShowPage(Pager& pager, std::size_t page, const FindText* find) {
  if (auto failure = MoveToPage(pager, page)) return failure;
  TellPageStart(pager);
  DrawResultsHeader(pager.caption);
  auto drawn = DrawPageLines(pager.listing);
  if (auto* failure = std::get_if<CardFailure>(&drawn)) {
    pager.pages.at.reset();
    return std::move(*failure);
  }
  const PageEnd end = std::get<PageEnd>(drawn);
  NotePageEnd(pager, page, end.fill);
  pager.shown = page;
  if (page == 0) pager.nothing_listed = end.row_after == kFirstListingRow;
  if (find) SwapFoundText(*find);
  return std::nullopt;
}

std::optional<CardFailure> ShowLastPage(Pager& pager) {
  Pages& pages = pager.pages;
  if (!pages.last) {
    if (auto failure = MoveToPage(pager, pages.known - 1)) return failure;
    while (!pages.last) {
      auto passed = PassOn(pager, nullptr);
      if (auto* failure = std::get_if<CardFailure>(&passed)) return std::move(*failure);
    }
  }
  return ShowPage(pager, *pages.last, nullptr);
}

// Whether a find showed a page; otherwise the failure that stopped it, if any.
using FindOutcome = std::variant<bool, CardFailure>;

// Shows the first page after the one shown that holds the text.
FindOutcome FindForward(Pager& pager, Finding& finding) {
  if (pager.pages.last == pager.shown) return false;
  if (auto failure = MoveToPage(pager, pager.shown + 1)) return std::move(*failure);
  for (;;) {
    const std::size_t page = *pager.pages.at;
    auto passed = PassOn(pager, &finding);
    if (auto* failure = std::get_if<CardFailure>(&passed)) return std::move(*failure);
    const PassedPage outcome = std::get<PassedPage>(passed);
    if (outcome.found) {
      if (auto failure = ShowPage(pager, page, &finding.text)) return std::move(*failure);
      return true;
    }
    if (outcome.fill == PageFill::kEnded) return false;
  }
}

// Shows the last page before the one shown that holds the text. The pages before are
// read again a kept start at a time, the nearest first.
FindOutcome FindBackward(Pager& pager, Finding& finding) {
  for (std::size_t end = pager.shown; end > 0;) {
    const std::size_t first = (end - 1) / kPagesPerSpot * kPagesPerSpot;
    if (auto failure = MoveToPage(pager, first)) return std::move(*failure);
    std::optional<std::size_t> found_page;
    ListingSpot found_start;
    for (std::size_t page = first; page < end; ++page) {
      auto passed = PassOn(pager, &finding);
      if (auto* failure = std::get_if<CardFailure>(&passed)) return std::move(*failure);
      if (std::get<PassedPage>(passed).found) {
        found_page = page;
        found_start = pager.pages.told;
      }
    }
    if (found_page) {
      pager.pages.told_page = *found_page;
      pager.pages.told = std::move(found_start);
      if (auto failure = ShowPage(pager, *found_page, &finding.text)) return std::move(*failure);
      return true;
    }
    end = first;
  }
  return false;
}

// Waits at the page shown with the status line on row 24 until a key asks the listing
// for something; the row is then put back as it was.
PagerWait WaitAtPage(PagerWait wait) {
  const RowCells under_status = SaveRow(kStatusRow);
  for (;;) {
    DrawOverRow(kStatusRow, StatusLine(wait), kTitleBarColours);
    wait = ActOnPagerKey(std::move(wait), WaitKey());
    if (wait.request == PagerRequest::kRefusalTone) {
      RefusalTone();
    } else if (wait.request != PagerRequest::kNothing) {
      break;
    }
  }
  RestoreRow(kStatusRow, under_status);
  return wait;
}

}  // namespace

std::variant<PageFill, CardFailure> FillPage(CollectionListing& listing) {
  auto drawn = DrawPageLines(listing);
  if (auto* failure = std::get_if<CardFailure>(&drawn)) return std::move(*failure);
  return std::get<PageEnd>(drawn).fill;
}

std::variant<PassedPage, CardFailure> PassPage(CollectionListing& listing, Finding* finding) {
  const FindText* const find = finding != nullptr ? &finding->text : nullptr;
  // The last row before the page's last line that holds the text: the rows before the
  // last line are shown unless that line scrolls them away.
  int found_row = 0;
  bool found = false;
  // Only the lines of an entry that may hold the text are looked at row by row.
  const auto may_hold = [finding, &listing](const ListingEntry& entry) {
    return finding != nullptr && CardMayHoldText(entry.card, *finding) &&
           EntryMayHoldText(entry.card, ListingMatch(listing), entry.lines_given, *finding);
  };
  auto walked = WalkPage(listing, may_hold, [&](const ListingLine& line, int first_row, int row) {
    if (row < kPageEndRow) {
      const int found_at = LastRowWithText(line.text, first_row, first_row, row - 1, *find);
      if (found_at > 0) found_row = found_at;
      return;
    }
    const int scroll = PageScroll(row);
    found = LastRowWithText(line.text, first_row, std::max(first_row, kFirstListingRow + scroll),
                            std::min(row - 1, kLastListingRow + scroll), *find) > 0;
  });
  if (auto* failure = std::get_if<CardFailure>(&walked)) return std::move(*failure);
  const PageEnd end = std::get<PageEnd>(walked);
  if (find == nullptr) return PassedPage{end.fill, false};
  if (end.fill == PageFill::kFull) {
    found = found || found_row >= kFirstListingRow + PageScroll(end.row_after);
  } else {
    // Rows below the last line are blank.
    found = found_row > 0 || (end.row_after <= kLastListingRow && RowHasText("", *find));
  }
  return PassedPage{end.fill, found};
}

std::optional<CardFailure> ShowPagedListing(std::string_view caption, CollectionListing& listing) {
  Pager pager{caption, listing, Pages{}};
  pager.pages.spots.push_back(TellListing(listing));
  pager.pages.at = 0;
  pager.pages.told = pager.pages.spots.front();
  // The status line names the keys: none on the row below the screen.
  ShowKeyHints("");
  if (auto failure = ShowPage(pager, 0, nullptr)) return failure;
  PagerWait wait;
  for (;;) {
    wait.page_before = pager.shown > 0;
    wait.last_page = pager.pages.last == pager.shown;
    wait.nothing_listed = pager.nothing_listed;
    wait = WaitAtPage(std::move(wait));
    std::optional<CardFailure> failure;
    switch (wait.request) {
      case PagerRequest::kNothing:
      case PagerRequest::kRefusalTone:
        break;
      case PagerRequest::kLeave:
        return std::nullopt;
      case PagerRequest::kNextPage:
        failure = ShowPage(pager, pager.shown + 1, nullptr);
        break;
      case PagerRequest::kPageBack:
        failure = ShowPage(pager, pager.shown - 1, nullptr);
        break;
      case PagerRequest::kFirstPage:
        failure = ShowPage(pager, 0, nullptr);
        break;
      case PagerRequest::kLastPage:
        failure = ShowLastPage(pager);
        break;
      case PagerRequest::kFindForward:
      case PagerRequest::kFindBackward: {
        Finding finding{MakeFindText(wait.find_text), CardLook{}};
        FindOutcome found = wait.request == PagerRequest::kFindForward
                                ? FindForward(pager, finding)
                                : FindBackward(pager, finding);
        if (auto* stop = std::get_if<CardFailure>(&found)) {
          failure = std::move(*stop);
        } else if (!std::get<bool>(found)) {
          RefusalTone();
          wait.not_found = wait.find_text;
        }
        break;
      }
    }
    if (failure) return failure;
  }
}
