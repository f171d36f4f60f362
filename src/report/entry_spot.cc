/*
 * Turns a matched entry into a position in its file, packs such positions into a byte stream and
 * makes the entry again from the bytes read there. AppendSpot writes the differences from
 * stream.last and NextSpot adds them to reader.last, so both must take the fields in the same
 * order and start from the same zero spot. EntryAtSpot is the inverse of SpotOf: it splits the
 * bytes into lines and derives the line numbers that the spot leaves out.
 */
#include "report/entry_spot.h"

#include <cstring>
#include <limits>

#include "rating/star_rating.h"
#include "report/card_blocks.h"

namespace {

// The most bytes one spot takes: seven numbers of at most ten bytes each.
constexpr std::size_t kLongestSpot = 7 * 10;

// The first line is written with a bit beside it.
constexpr std::int64_t kMostFirstLine = std::numeric_limits<std::int64_t>::max() >> 1;

// Writes seven bits a byte, lowest first, with the high bit set on each byte but the last: 300
// becomes 0xAC 0x02. The caller must have ten bytes free at `at`; the result points past the last
// byte written.
unsigned char* AppendNumber(unsigned char* at, std::uint64_t value) {
  while (value >= 0x80) {
    *at++ = static_cast<unsigned char>(value | 0x80);
    value >>= 7;
  }
  *at++ = static_cast<unsigned char>(value);
  return at;
}

// Undoes AppendNumber and moves `at` past the number. No end is passed in: the first byte below
// 0x80 stops it, so `at` must stand at the start of a whole number.
std::int64_t ReadNumber(const unsigned char*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char byte = *at++;
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (byte < 0x80) return static_cast<std::int64_t>(value);
  }
}

}  // namespace

std::optional<EntrySpot> SpotOf(const Card& card, std::int64_t block_offset,
                                const MatchEntry& entry, std::int64_t line) {
  const RawCardLines& raw = card.raw;
  // A rating line before the body could not be found again by counting back from the body's end.
  if (!raw.held || entry.body.empty() || entry.rating_line < entry.first_line) {
    return std::nullopt;
  }
  const char* const first = reinterpret_cast<const char*>(raw.origin) + raw.first;
  const char* const end = reinterpret_cast<const char*>(raw.origin) + raw.end;
  const char* const from = entry.body.front().data();
  const char* const to = entry.body.back().data() + entry.body.back().size();
  // Body views that point outside the card's raw lines have no place in the file.
  if (from < first || to > end || to < from) return std::nullopt;
  EntrySpot spot;
  spot.card_number = entry.card_number;
  spot.offset = block_offset + (from - reinterpret_cast<const char*>(raw.origin));
  // The line ends between the first and last line count too: "A vs. B" and "Rating: **" give 7 + 2
  // + 10 = 19.
  spot.length = to - from;
  spot.first_line = entry.first_line;
  spot.rating_after = entry.last_line - entry.rating_line;
  spot.line = line;
  return spot;
}

bool AppendSpot(SpotStream& stream, const EntrySpot& spot) {
  const EntrySpot& last = stream.last;
  // Within one file the offsets and lines go on from the spot before; a new file starts
  // them again.
  const bool same_file = FileOfCard(spot.card_number) == FileOfCard(last.card_number);
  const std::int64_t offset_step = spot.offset - (same_file ? last.offset : 0);
  const std::int64_t line_step = spot.line - (same_file ? last.line : 0);
  // The steps are written unsigned, so none may be negative. Equal values pass, because two
  // entries of one block can share an offset.
  if (spot.card_number < last.card_number || offset_step < 0 || line_step < 0 || spot.length < 0 ||
      spot.first_line < 0 || spot.first_line > kMostFirstLine || spot.rating_after < 0) {
    return false;
  }
  // A spot never runs from one piece into the next.
  if (stream.pieces.empty() || stream.used.back() + kLongestSpot > kSpotPieceSize) {
    // A piece with more than 8122 of its 8192 bytes used takes no further spot, as one may need
    // 70. The new bytes are left unset; `used` tells how many hold numbers.
    stream.pieces.push_back(std::make_unique_for_overwrite<unsigned char[]>(kSpotPieceSize));
    stream.used.push_back(0);
  }
  unsigned char* const start = stream.pieces.back().get() + stream.used.back();
  unsigned char* at = start;
  at = AppendNumber(at, static_cast<std::uint64_t>(spot.card_number - last.card_number));
  at = AppendNumber(at, static_cast<std::uint64_t>(offset_step));
  at = AppendNumber(at, static_cast<std::uint64_t>(spot.length));
  // Most blocks end with their rating line: that takes a bit beside the first line.
  const auto first_line = static_cast<std::uint64_t>(spot.first_line);
  at = AppendNumber(at, first_line << 1 | (spot.rating_after != 0 ? 1 : 0));
  if (spot.rating_after != 0) at = AppendNumber(at, static_cast<std::uint64_t>(spot.rating_after));
  at = AppendNumber(at, static_cast<std::uint64_t>(line_step));
  stream.used.back() += static_cast<std::size_t>(at - start);
  stream.last = spot;
  return true;
}

// The reader keeps a pointer, so the stream must outlive it.
SpotReader ReadSpots(const SpotStream& stream) {
  SpotReader reader;
  reader.stream = &stream;
  return reader;
}

std::optional<EntrySpot> NextSpot(SpotReader& reader) {
  const SpotStream& stream = *reader.stream;
  // A piece ends at its used count, not at its full size. One step on is enough, since a piece is
  // added only to take a spot.
  if (reader.piece < stream.used.size() && reader.at == stream.used[reader.piece]) {
    ++reader.piece;
    reader.at = 0;
  }
  if (reader.piece >= stream.used.size()) return std::nullopt;
  const unsigned char* const start = stream.pieces[reader.piece].get() + reader.at;
  const unsigned char* at = start;
  EntrySpot spot;
  // The card number has to come first: it decides whether offset and line continue from the last
  // spot or start from zero.
  spot.card_number = reader.last.card_number + ReadNumber(at);
  const bool same_file = FileOfCard(spot.card_number) == FileOfCard(reader.last.card_number);
  spot.offset = ReadNumber(at) + (same_file ? reader.last.offset : 0);
  spot.length = ReadNumber(at);
  const std::int64_t first_line = ReadNumber(at);
  spot.first_line = first_line >> 1;
  spot.rating_after = (first_line & 1) != 0 ? ReadNumber(at) : 0;
  spot.line = ReadNumber(at) + (same_file ? reader.last.line : 0);
  reader.at += static_cast<std::size_t>(at - start);
  reader.last = spot;
  return spot;
}

std::optional<MatchEntry> EntryAtSpot(const EntrySpot& spot, std::string_view body,
                                      std::string_view title,
                                      std::vector<std::string_view>& lines) {
  // The views put here point into `body`, whose bytes must outlive them.
  lines.clear();
  // The lines stood plain: no CR or LF but the CR LF that ends each.
  for (std::size_t start = 0;;) {
    const void* cr = std::memchr(body.data() + start, '\r', body.size() - start);
    if (cr == nullptr) {
      lines.push_back(body.substr(start));
      break;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - body.data());
    lines.push_back(body.substr(start, at - start));
    if (at + 1 >= body.size() || body[at + 1] != '\n') return std::nullopt;  // a CR alone
    // When the body ends with CR LF, `start` is now its size, and the next round adds an empty
    // last line.
    start = at + 2;
  }
  // This also keeps the subtraction below from wrapping: three lines with one after the rating
  // give index 3 - 1 - 1 = 1.
  if (spot.rating_after < 0 || static_cast<std::uint64_t>(spot.rating_after) >= lines.size()) {
    return std::nullopt;
  }
  const std::size_t rating_index = lines.size() - 1 - static_cast<std::size_t>(spot.rating_after);
  if (!IsRatingLine(lines[rating_index])) {
    return std::nullopt;
  }
  MatchEntry entry;
  entry.card_number = spot.card_number;
  entry.title = title;
  entry.first_line = spot.first_line;
  entry.last_line = spot.first_line + static_cast<std::int64_t>(lines.size()) - 1;
  entry.body = CardLines(lines);
  entry.rating_line = spot.first_line + static_cast<std::int64_t>(rating_index);
  entry.rating = lines[rating_index].substr(kRatingPrefix.size());
  entry.stars = ParseRating(entry.rating);
  return entry;
}
