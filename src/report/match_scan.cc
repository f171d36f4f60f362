#include "report/match_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "rating/star_rating.h"
#include "rating/written_rating.h"
#include "report/raw_card_bytes.h"

namespace {

// The last line a walk over a card in the raw form looks at: n as read, within the lines
// held, as StartBlockWalk takes it.
std::int64_t RawLastLine(const Card& card) {
  return std::min(WholeCountUpTo(card.line_count), static_cast<std::int64_t>(card.raw.count));
}

}  // namespace

MatchScan StartMatchScan(const Card& card) {
  if (card.raw.held) return MatchScan{BlockWalk{RawLastLine(card), 1, 0, 0}, 1, 0, 1, false, 0};
  return MatchScan{StartBlockWalk(card.lines, card.line_count), 1, 0, 1, false, 0};
}

namespace {

// The entry of the rating line j of the block `first` to `last` of the card's lines.
MatchEntry EntryOf(const Card& card, CardLines lines, std::int64_t first, std::int64_t last,
                   std::int64_t j, StarRating stars) {
  return MatchEntry{card.number,
                    card.title,
                    first,
                    last,
                    lines.subspan(static_cast<std::size_t>(first - 1),
                                  static_cast<std::size_t>(last - first + 1)),
                    j,
                    lines[static_cast<std::size_t>(j - 1)].substr(kRatingPrefix.size()),
                    stars};
}

// Whether any of the lines of a card in the raw form is a rating line that meets the
// criteria, inside a block or not: a card without one has no match, whatever its blocks.
// Only lines whose seventh byte is the colon of the prefix can be rating lines, and the
// colons are marked among the card's bits (RawCardLines::colons), so the other lines are
// not looked at.
bool AnyRatingMeets(const RawCardLines& raw, const SearchCriteria& criteria, StarRating least) {
  constexpr std::size_t kColon = 6;
  static_assert(kRatingPrefix[kColon] == ':');
  const unsigned char* const bytes = raw.origin;
  const std::size_t from = raw.first + kColon;
  if (from >= raw.end) return false;
  std::size_t word = from / 64;
  const std::size_t last_word = (raw.end - 1) / 64;
  std::uint64_t colons = raw.colons[word] & (~std::uint64_t{0} << (from % 64));
  for (;;) {
    // Colons at the card's end or past it stand in the lines after it.
    if (word == last_word) colons &= ~std::uint64_t{0} >> (63 - (raw.end - 1) % 64);
    while (colons != 0) {
      const std::size_t colon = word * 64 + static_cast<std::size_t>(std::countr_zero(colons));
      colons &= colons - 1;
      // A line begins two bytes after the CR before it (the count line's, for line 1).
      const std::size_t start = colon - kColon;
      if (((raw.line_ends[(start - 2) / 64] >> ((start - 2) % 64)) & 1) == 0 ||
          !IsRawRatingLine(bytes, start)) {
        continue;
      }
      StarRating stars = 0;
      if (RawRatingLineMeets(bytes, start, PlainLineEnd(raw.line_ends, start), criteria, least,
                             stars)) {
        return true;
      }
    }
    if (++word > last_word) return false;
    colons = raw.colons[word];
  }
}

// Where a walk over the blocks of a card in the raw form stands: NextBlock's walk, over
// the card's bytes a line at a time by the line ends marked in it.
struct RawBlockWalk {
  std::int64_t last_line;  // as BlockWalk's
  std::int64_t next_line;  // the next line to look at outside a block
  std::size_t at;          // where that line begins
  PlainLineEnds line_ends;
};

RawBlockWalk StartRawBlockWalk(const RawCardLines& raw, std::int64_t last_line) {
  return RawBlockWalk{last_line, 1, raw.first, PlainLineEnds(raw.line_ends, raw.first)};
}

// One block of a card in the raw form, as CardBlock tells of it.
struct RawBlock {
  std::int64_t opener = 0;
  std::int64_t last_line = 0;  // the last line of its body that the card holds
  bool cut = false;            // its body runs past the card's last line
  std::size_t body = 0;        // where its first body line begins
};

// Walks the card's blocks from where the walk stands, as NextBlock does. Each line
// passed over outside a block is handed to `passed` (where it begins, its number); each
// line of a block's body that the card holds to `body_line` (where it begins, where its
// CR stands, its number), in order; then the block to `on_block`, the walk standing after
// it. Stops when on_block returns false, or once the walk has passed the card's last
// line. One loop, inline with its callers' steps: it runs for every line of every card.
template <typename Passed, typename BodyLine, typename OnBlock>
inline void WalkRawBlocks(RawBlockWalk& walk, const unsigned char* bytes, Passed&& passed,
                          BodyLine&& body_line, OnBlock&& on_block) {
  while (walk.next_line <= walk.last_line) {
    const std::int64_t i = walk.next_line;
    const std::size_t start = walk.at;
    const std::size_t end = walk.line_ends.Next();
    walk.at = end + 2;
    const std::int64_t length = RawBlockLength(bytes, start, end);
    if (length <= 0) {
      passed(start, i);
      walk.next_line = i + 1;
      continue;
    }
    const bool cut = length > walk.last_line - i;
    const RawBlock block{i, cut ? walk.last_line : i + length, cut, walk.at};
    for (std::int64_t j = i + 1; j <= block.last_line; ++j) {
      const std::size_t line_start = walk.at;
      const std::size_t line_end = walk.line_ends.Next();
      walk.at = line_end + 2;
      body_line(line_start, line_end, j);
    }
    walk.next_line = i + length + 1;
    if (!on_block(block)) return;
  }
}

// NextMatch from the start of a card in the raw form, by WalkRawBlocks: no view is made
// for a line that no one looks at, and the card's views are made at its first match,
// from which the scan goes on over them. The body's test is NextMatch's, line for line,
// notes included. A card in which no rating line meets the criteria has no entry, and is
// not walked when there is nothing to note.
std::optional<MatchEntry> NextRawMatch(MatchScan& scan, const Card& card,
                                       const SearchCriteria& criteria) {
  const RawCardLines& raw = card.raw;
  const unsigned char* const bytes = raw.origin;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  const std::int64_t last_line = scan.walk.last_line;
  const bool note = scan.note_ratings;
  if (!note && !AnyRatingMeets(raw, criteria, least)) {
    scan.walk.next_line = last_line + 1;
    return std::nullopt;
  }
  std::int64_t first_stray = 0;
  std::int64_t first_cut = 0;
  std::int64_t first_unwritten = 0;
  const auto passed = [&](std::size_t start, std::int64_t i) {
    if (note && first_stray == 0 && IsRawRatingLine(bytes, start)) first_stray = i;
  };
  // The body's rating lines are noted without a branch (a block has one, at any of its
  // lines), and looked at once the body is passed.
  std::int64_t rated = 0;
  std::int64_t rated_line = 0;
  std::size_t rated_start = 0;
  std::size_t rated_end = 0;
  const auto body_line = [&](std::size_t start, std::size_t end, std::int64_t j) {
    const bool is_rated = IsRawRatingLine(bytes, start);
    rated += is_rated;
    rated_line = is_rated ? j : rated_line;
    rated_start = is_rated ? start : rated_start;
    rated_end = is_rated ? end : rated_end;
  };
  RawBlockWalk walk = StartRawBlockWalk(raw, last_line);
  std::optional<MatchEntry> found;
  WalkRawBlocks(walk, bytes, passed, body_line, [&](const RawBlock& block) {
    if (block.cut && first_cut == 0) first_cut = block.opener;
    if (rated == 0) return true;
    StarRating stars = 0;
    // Notes the rating of line k, from `from` to its CR at `to`, and tells whether it
    // meets the criteria.
    const auto look = [&](std::size_t from, std::size_t to, std::int64_t k) {
      const unsigned char* const rating = bytes + from + kRatingPrefix.size();
      const std::size_t size = to - from - kRatingPrefix.size();
      if (note && first_unwritten == 0 && !RawRatingReadsAsWritten(rating, size)) {
        first_unwritten = k;
      }
      return RawRatingMeets(rating, size, criteria, least, stars);
    };
    std::int64_t j = 0;
    if (rated == 1) {
      if (look(rated_start, rated_end, rated_line)) j = rated_line;
    } else {
      // More than one: each in turn, the first that meets making the match.
      std::size_t line_start = block.body;
      for (std::int64_t k = block.opener + 1; k <= block.last_line && j == 0; ++k) {
        const std::size_t line_end = PlainLineEnd(raw.line_ends, line_start);
        if (IsRawRatingLine(bytes, line_start) && look(line_start, line_end, k)) j = k;
        line_start = line_end + 2;
      }
    }
    rated = 0;
    if (j == 0) return true;
    scan = MatchScan{BlockWalk{last_line, walk.next_line, first_stray, first_cut},
                     block.opener + 1,
                     block.last_line,
                     j + 1,
                     note,
                     first_unwritten};
    found = EntryOf(card, CardLineViews(card), block.opener + 1, block.last_line, j, stars);
    return false;
  });
  if (found) return found;
  scan = MatchScan{
      BlockWalk{last_line, last_line + 1, first_stray, first_cut}, 1, 0, 1, note, first_unwritten};
  return std::nullopt;
}

}  // namespace

std::optional<MatchEntry> NextMatch(MatchScan& scan, const Card& card,
                                    const SearchCriteria& criteria) {
  if (card.raw.held && card.lines.size() < card.raw.count) {
    // Only a scan at its start walks the bytes; one stopped anywhere else goes on over
    // the views.
    if (scan.next_body_line > scan.last_body_line) {
      if (scan.walk.next_line == 1) return NextRawMatch(scan, card, criteria);
      if (scan.walk.next_line > scan.walk.last_line) return std::nullopt;
    }
    CardLineViews(card);
  }
  const CardLines lines = card.lines;
  const bool raw_views = card.raw.held;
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
      // The views of a card in the raw form stand in its block, whose CR LFs and zeros
      // follow every line: eight bytes can be read from any of them.
      const auto* const rating_bytes = reinterpret_cast<const unsigned char*>(rating.data());
      if (note_ratings && first_unwritten == 0 &&
          !(raw_views ? RawRatingReadsAsWritten(rating_bytes, rating.size())
                      : ReadsAsWritten(rating))) {
        first_unwritten = j;
      }
      if (LargestRatingOfLength(rating.size()) < least) continue;
      const StarRating stars =
          raw_views ? RawRatingValue(rating_bytes, rating.size()) : ParseRating(rating);
      if (!RatingMeets(criteria, stars)) continue;
      scan = MatchScan{walk, first, last, j + 1, note_ratings, first_unwritten};
      return EntryOf(card, lines, first, last, j, stars);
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

void MeasureRawMatches(const Card& card, const SearchCriteria& criteria,
                       std::vector<MatchBodySize>& sizes) {
  sizes.clear();
  const RawCardLines& raw = card.raw;
  const StarRating least = LeastMagnitudeToMeet(criteria);
  if (!AnyRatingMeets(raw, criteria, least)) return;
  const unsigned char* const bytes = raw.origin;
  // Each body measured as it is passed, and its size given once for every rating line
  // of it that meets the criteria.
  MatchBodySize size;
  std::size_t matches = 0;
  const auto body_line = [&](std::size_t start, std::size_t end, std::int64_t) {
    const std::size_t length = end - start;
    size.listed += length != 0 ? 1 : 0;
    size.longest = std::max(size.longest, length);
    StarRating stars = 0;
    if (IsRawRatingLine(bytes, start) &&
        RawRatingLineMeets(bytes, start, end, criteria, least, stars)) {
      ++matches;
    }
  };
  RawBlockWalk walk = StartRawBlockWalk(raw, RawLastLine(card));
  WalkRawBlocks(
      walk, bytes, [](std::size_t, std::int64_t) {}, body_line,
      [&](const RawBlock&) {
        sizes.insert(sizes.end(), matches, size);
        size = MatchBodySize{};
        matches = 0;
        return true;
      });
}
