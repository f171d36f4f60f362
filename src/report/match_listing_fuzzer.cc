// The match scan over arbitrary card lines, checked against a literal walk of the block
// rules: the number of page breaks must agree, and when the last page holds no line
// longer than a row, its rows must show exactly the lines the walk listed.
//
// Input: byte 0 the search mode, bytes 1-3 the rating and the two bounds (in quarters),
// byte 4 how the line count relates to the lines held, then the card's title and lines,
// each ended by an LF.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/numeric_value.h"
#include "common/program_state.h"
#include "common/rounding.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "rating/search_criteria.h"
#include "report/match_listing.h"
#include "report/results_header.h"

namespace {

// Key presses offered for page breaks; a listing that wants more is cut off there.
constexpr int kKeyBudget = 100;
constexpr int kFirstListingRow = 3;
constexpr int kPageEndRow = 23;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

struct Listing {
  std::vector<std::string> printed;  // every line PrintReportLine receives
};

bool IsRatingLine(const std::string& line) {
  return line.size() >= 8 && line.compare(0, 8, "Rating: ") == 0;
}

// Whether body position k (1, 2, ...) of the block opened by a line of value v exists:
// k <= v + 1 in single precision, and the line is one of those scanned.
bool InBody(std::int64_t i, std::int64_t k, float v, std::int64_t last) {
  return static_cast<double>(k) <= static_cast<double>(v + 1.0f) && i + k <= last;
}

Listing ExpectedListing(const std::vector<std::string>& lines, const std::string& title, float n) {
  Listing listing;
  std::int64_t last = static_cast<std::int64_t>(lines.size());
  if (!(static_cast<double>(last) <= n)) last = std::max<std::int64_t>(0, FloorToWhole(n));
  const auto line = [&lines](std::int64_t j) -> const std::string& {
    return lines[static_cast<std::size_t>(j - 1)];
  };
  std::int64_t i = 1;
  while (i <= last) {
    const float v = ToSingle(NumericValue(line(i)));
    std::int64_t k = 1;
    if (v != 0) {
      for (; InBody(i, k, v, last); ++k) {
        if (!IsRatingLine(line(i + k)) || RatingMatches(line(i + k).substr(8)) != 1) continue;
        listing.printed.push_back("");
        listing.printed.push_back(title);
        listing.printed.push_back(std::string(title.size(), '-'));
        for (std::int64_t b = 1; InBody(i, b, v, last); ++b) {
          if (!line(i + b).empty()) listing.printed.push_back(line(i + b));
        }
      }
    }
    // The walk stopped at the first position past the body: the next line to look at.
    i += k;
  }
  return listing;
}

// Rows a printed line takes from column 1.
std::int64_t RowsTaken(const std::string& text) {
  return std::max<std::int64_t>(1, static_cast<std::int64_t>((text.size() + 79) / 80));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  ScriptReset();
  ResetProgramState();
  g_search_criteria.mode = static_cast<SearchMode>(data[0] % 9);
  g_search_criteria.rating = static_cast<float>(static_cast<std::int8_t>(data[1])) / 4;
  g_search_criteria.low = static_cast<float>(static_cast<std::int8_t>(data[2])) / 4;
  g_search_criteria.high = static_cast<float>(static_cast<std::int8_t>(data[3])) / 4;

  std::vector<std::string> lines;
  std::string current;
  for (std::size_t at = 5; at < size; ++at) {
    if (data[at] == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[at]));
    }
  }
  if (!current.empty()) lines.push_back(current);
  const std::string title = lines.empty() ? "" : lines.front();
  if (!lines.empty()) lines.erase(lines.begin());

  const float held = static_cast<float>(lines.size());
  const float counts[] = {held, held + 0.5f, held - 0.5f, 1e30f, held + 0.99f, held / 2};
  const float n = counts[data[4] % std::size(counts)];

  g_card_titles = {title};
  g_card_lines.assign(lines.begin(), lines.end());
  const Listing expected = ExpectedListing(lines, title, n);

  // Page breaks the listing needs, and the lines of its last page.
  int breaks = 0;
  std::int64_t row = kFirstListingRow;
  std::vector<std::string> last_page;
  for (const std::string& text : expected.printed) {
    last_page.push_back(text);
    row = std::min<std::int64_t>(row + RowsTaken(text), kScreenRows - 1);
    if (row >= kPageEndRow) {
      ++breaks;
      row = kFirstListingRow;
      last_page.clear();
    }
  }

  SetColours(14, 1);
  DrawResultsHeader();
  ScriptKeys(std::string(kKeyBudget, 'x'));
  bool cut_off = false;
  try {
    ScanCard(1, n);
  } catch (const ScriptEnded&) {
    cut_off = true;
  }
  if (breaks > kKeyBudget) {
    if (!cut_off) Fail("the listing needed fewer page breaks than expected");
    return 0;
  }
  if (cut_off) Fail("the listing needed more page breaks than expected");
  if (ScriptedKeysLeft() != kKeyBudget - breaks) Fail("page breaks differ from the expected");
  if (CurrentScreen().foreground != 14 || CurrentScreen().background != 1)
    Fail("colours not left yellow on blue");
  if (CursorRow() != row) Fail("the listing ends on another row");

  for (const std::string& text : last_page) {
    if (text.size() > kScreenColumns) return 0;
  }
  int at_row = kFirstListingRow;
  for (const std::string& text : last_page) {
    std::string shown = RowText(at_row++);
    if (shown.substr(0, text.size()) != text ||
        shown.find_first_not_of(' ', text.size()) != std::string::npos) {
      Fail("the last page shows other lines than expected");
    }
  }
  for (; at_row < kPageEndRow; ++at_row) {
    if (RowText(at_row) != std::string(kScreenColumns, ' '))
      Fail("a row below the listing is not blank");
  }
  return 0;
}
