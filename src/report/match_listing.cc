#include "report/match_listing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/numeric_value.h"
#include "common/program_state.h"
#include "common/rounding.h"
#include "console/console.h"
#include "rating/search_criteria.h"
#include "report/results_header.h"

namespace {

constexpr std::string_view kRatingPrefix = "Rating: ";
// The first row that the listing must not end on; reaching it starts a new page.
constexpr int kPageEndRow = 23;

// How many whole numbers k satisfy 1 <= k <= limit; 0 for NaN or a limit below 1.
std::int64_t WholeCountUpTo(float limit) {
  return std::max<std::int64_t>(0, FloorToWhole(static_cast<double>(limit)));
}

bool IsRatingLine(const Text& line) {
  return line.size() >= kRatingPrefix.size() &&
         std::memcmp(line.data(), kRatingPrefix.data(), kRatingPrefix.size()) == 0;
}

// Lists the match entry of the block whose body is lines first..last.
void ListMatchEntry(std::int64_t c, std::int64_t first, std::int64_t last) {
  PrintReportLine(Text());
  SetColours(3, 1);
  const Text& title = CardTitle(c);
  PrintReportLine(title);
  PrintReportLine(Text(title.size(), '-'));
  SetColours(14, 1);
  for (std::int64_t j = first; j <= last; ++j) {
    if (!CardLine(j).empty()) PrintReportLine(CardLine(j));
  }
}

}  // namespace

void ScanCard(std::int64_t c, float n) {
  // Lines past those held are never read; a huge n therefore costs nothing extra.
  const std::int64_t last_line =
      std::min(WholeCountUpTo(n), static_cast<std::int64_t>(g_card_lines.size()));
  std::int64_t i = 1;
  while (i <= last_line) {
    const float count = ToSingle(NumericValue(CardLine(i)));
    if (count != 0) {
      // Computed in single precision like every count the program reads.
      const std::int64_t body_lines = WholeCountUpTo(count + 1.0f);
      const std::int64_t body_end = std::min(i + body_lines, last_line);
      for (std::int64_t j = i + 1; j <= body_end; ++j) {
        const Text& line = CardLine(j);
        if (IsRatingLine(line) &&
            RatingMatches(g_search_criteria, std::string_view(line).substr(kRatingPrefix.size()))) {
          ListMatchEntry(c, i + 1, body_end);
        }
      }
      i += body_lines;
    }
    ++i;
  }
}

void PrintReportLine(const Text& text) {
  PrintLine(text);
  if (CursorRow() < kPageEndRow) return;
  WaitKey();
  ClearScreen();
  DrawResultsHeader();
}
