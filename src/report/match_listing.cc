#include "report/match_listing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "common/text.h"

namespace {

constexpr std::string_view kRatingPrefix = "Rating: ";

bool IsRatingLine(std::string_view line) {
  return line.size() >= kRatingPrefix.size() &&
         std::memcmp(line.data(), kRatingPrefix.data(), kRatingPrefix.size()) == 0;
}

// Whether the line can have a value other than 0: NumericValue reads 0 for every text
// that does not begin, after blanks, with a digit, a sign, a point or "&". Most lines
// begin with a letter, and this spares them the full reading.
bool MayBeCount(std::string_view line) {
  if (line.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(line[0]);
  return (first >= '0' && first <= '9') || first == ' ' || first == '\t' || first == '\r' ||
         first == '\n' || first == '-' || first == '+' || first == '.' || first == '&';
}

// The value of a line met outside a block. Most count lines are one digit, read at once.
float CountValue(std::string_view line) {
  if (line.size() == 1 && line[0] >= '0' && line[0] <= '9') {
    return static_cast<float>(line[0] - '0');
  }
  return MayBeCount(line) ? ToSingle(NumericValue(line)) : 0.0f;
}

std::string_view Line(CardLines lines, std::int64_t j) {
  return lines[static_cast<std::size_t>(j - 1)];
}

// Underlines are prefixes of this: a title is never longer than the longest text.
const std::string& Dashes() {
  static const std::string dashes(kMaxTextLength, '-');
  return dashes;
}

}  // namespace

MatchScan StartMatchScan(CardLines lines, float n) {
  MatchScan scan;
  scan.last_line = std::min(WholeCountUpTo(n), static_cast<std::int64_t>(lines.size()));
  return scan;
}

std::optional<MatchEntry> NextMatch(MatchScan& scan, CardLines lines,
                                    const SearchCriteria& criteria) {
  for (;;) {
    if (scan.block_line != 0) {
      while (scan.next_body_line <= scan.body_end) {
        const std::int64_t j = scan.next_body_line++;
        const std::string_view line = Line(lines, j);
        if (IsRatingLine(line) && RatingMatches(criteria, line.substr(kRatingPrefix.size()))) {
          return MatchEntry{scan.block_line + 1, scan.body_end, j};
        }
      }
      scan.block_line = 0;
    }
    if (scan.next_line > scan.last_line) return std::nullopt;
    const std::int64_t i = scan.next_line;
    const std::string_view line = Line(lines, i);
    const float count = CountValue(line);
    scan.next_line = i + 1;
    if (count != 0) {
      // Computed in single precision like every count the program reads.
      const std::int64_t body_lines = WholeCountUpTo(count + 1.0f);
      scan.block_line = i;
      scan.body_end = std::min(i + body_lines, scan.last_line);
      scan.next_body_line = i + 1;
      // The scan goes on after the block's full length, even past the lines examined.
      scan.next_line = i + body_lines + 1;
    }
  }
}

std::vector<ListingLine> EntryListing(std::string_view title, CardLines lines,
                                      const MatchEntry& entry) {
  std::vector<ListingLine> listing;
  listing.reserve(static_cast<std::size_t>(
      3 + std::max<std::int64_t>(0, entry.last_line - entry.first_line + 1)));
  listing.push_back(ListingLine{});
  listing.push_back(ListingLine{kCardTitleColours, title, std::nullopt});
  const std::string_view underline =
      std::string_view(Dashes()).substr(0, std::min(title.size(), kMaxTextLength));
  listing.push_back(ListingLine{std::nullopt, underline, kBaseColours});
  for (std::int64_t j = entry.first_line; j <= entry.last_line; ++j) {
    if (!Line(lines, j).empty()) listing.push_back(ListingLine{std::nullopt, Line(lines, j), {}});
  }
  return listing;
}
