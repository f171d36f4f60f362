#include "report/match_scan.h"

#include "rating/star_rating.h"
#include "rating/written_rating.h"

MatchScan StartMatchScan(const Card& card) {
  return MatchScan{StartBlockWalk(card.lines, card.line_count), 1, 0, 1, false, 0};
}

std::optional<MatchEntry> NextMatch(MatchScan& scan, const Card& card,
                                    const SearchCriteria& criteria) {
  const CardLines lines = card.lines;
  // The scan's place is kept in locals and stored back on the way out: the compiler
  // cannot tell the scan from the lines it reads, and would store it after every line.
  BlockWalk walk = scan.walk;
  std::int64_t first = scan.first_body_line;
  std::int64_t last = scan.last_body_line;
  std::int64_t j = scan.next_body_line;
  const bool note_ratings = scan.note_ratings;
  std::int64_t first_unwritten = scan.first_unwritten_rating;
  // A rating text too short to spell a rating that could meet the criteria is not read.
  const StarRating least = LeastMagnitudeToMeet(criteria);
  for (;;) {
    for (; j <= last; ++j) {
      const std::string_view line = lines[static_cast<std::size_t>(j - 1)];
      if (!IsRatingLine(line)) continue;
      const std::string_view rating = line.substr(kRatingPrefix.size());
      if (note_ratings && first_unwritten == 0 && !ReadsAsWritten(rating)) first_unwritten = j;
      if (LargestRatingOfLength(rating.size()) < least) continue;
      const StarRating stars = ParseRating(rating);
      if (!RatingMeets(criteria, stars)) continue;
      scan = MatchScan{walk, first, last, j + 1, note_ratings, first_unwritten};
      return MatchEntry{card.number,
                        card.title,
                        first,
                        last,
                        lines.subspan(static_cast<std::size_t>(first - 1),
                                      static_cast<std::size_t>(last - first + 1)),
                        j,
                        rating,
                        stars};
    }
    const std::optional<CardBlock> block = NextBlock(walk, lines);
    if (!block) {
      scan = MatchScan{walk, first, last, j, note_ratings, first_unwritten};
      return std::nullopt;
    }
    first = block->first_line;
    last = block->last_line;
    j = block->first_line;
  }
}
