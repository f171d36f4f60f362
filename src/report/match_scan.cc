#include "report/match_scan.h"

#include "rating/star_rating.h"
#include "rating/written_rating.h"

MatchScan StartMatchScan(const Card& card) {
  return MatchScan{StartBlockWalk(card.lines, card.line_count), 1, 0, 1, false, 0};
}

std::optional<MatchEntry> NextMatch(MatchScan& scan, const Card& card,
                                    const SearchCriteria& criteria) {
  const CardLines lines = card.lines;
  for (;;) {
    while (scan.next_body_line <= scan.last_body_line) {
      const std::int64_t j = scan.next_body_line++;
      const std::string_view line = lines[static_cast<std::size_t>(j - 1)];
      if (!IsRatingLine(line)) continue;
      const std::string_view rating = line.substr(kRatingPrefix.size());
      if (scan.note_ratings && scan.first_unwritten_rating == 0 && !ReadsAsWritten(rating)) {
        scan.first_unwritten_rating = j;
      }
      if (!RatingMatches(criteria, rating)) continue;
      const std::int64_t first = scan.first_body_line;
      const std::int64_t last = scan.last_body_line;
      return MatchEntry{card.number,
                        card.title,
                        first,
                        last,
                        lines.subspan(static_cast<std::size_t>(first - 1),
                                      static_cast<std::size_t>(last - first + 1)),
                        j,
                        rating,
                        ParseRating(rating)};
    }
    const std::optional<CardBlock> block = NextBlock(scan.walk, lines);
    if (!block) return std::nullopt;
    scan.first_body_line = block->first_line;
    scan.last_body_line = block->last_line;
    scan.next_body_line = block->first_line;
  }
}
