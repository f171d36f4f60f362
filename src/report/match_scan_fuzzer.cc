// The block walker and the match scan over arbitrary card lines, checked against a
// literal walk of the block rules: the walker must find the blocks the walk finds, and
// the listing must hold exactly the lines the walk lists, in order, with the title in
// cyan and yellow in force after each entry; the text printer must print those lines.
// The same card in the raw form must give the same entries and notes, and each entry's
// spot the same entry again from the card's bytes; in a run of plain cards, it must be
// passed over exactly when it has no entry and notes nothing.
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
#include "common/rounding.h"
#include "console/cp437.h"
#include "rating/search_criteria.h"
#include "report/card_block_cases_test_support.h"
#include "report/entry_spot.h"
#include "report/match_scan.h"
#include "report/quiet_cards.h"
#include "report/screen_printer.h"
#include "report/text_printer.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// A block as the literal walk finds it: its opener, the body lines examined, and whether
// the rule reaches past the card's last line.
struct Block {
  std::int64_t opener, first_line, last_line;
  bool cut;
  bool operator==(const Block&) const = default;
};

struct Listing {
  std::vector<Block> blocks;
  std::vector<std::string> printed;  // every line the listing prints
};

bool StartsWithRatingPrefix(const std::string& line) {
  return line.size() >= 8 && line.compare(0, 8, "Rating: ") == 0;
}

// Whether body position k (1, 2, ...) of the block opened by a line of value v exists:
// k <= v + 1 in single precision, and the line is one of those scanned.
bool InBody(std::int64_t i, std::int64_t k, float v, std::int64_t last) {
  return static_cast<double>(k) <= static_cast<double>(v + 1.0f) && i + k <= last;
}

Listing ExpectedListing(const SearchCriteria& criteria, const std::vector<std::string>& lines,
                        const std::string& title, float n) {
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
        if (!StartsWithRatingPrefix(line(i + k)) ||
            !RatingMatches(criteria, std::string_view(line(i + k)).substr(8)))
          continue;
        listing.printed.push_back("");
        listing.printed.push_back(title);
        listing.printed.push_back(std::string(title.size(), '-'));
        for (std::int64_t b = 1; InBody(i, b, v, last); ++b) {
          if (!line(i + b).empty()) listing.printed.push_back(line(i + b));
        }
      }
      const bool cut = static_cast<double>(k) <= static_cast<double>(v + 1.0f);
      listing.blocks.push_back(Block{i, i + 1, i + k - 1, cut});
    }
    // The walk stopped at the first position past the body: the next line to look at.
    i += k;
  }
  return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  SearchCriteria criteria;
  criteria.mode = static_cast<SearchMode>(data[0] % 9);
  criteria.rating = static_cast<float>(static_cast<std::int8_t>(data[1])) / 4;
  criteria.low = static_cast<float>(static_cast<std::int8_t>(data[2])) / 4;
  criteria.high = static_cast<float>(static_cast<std::int8_t>(data[3])) / 4;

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

  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const Listing expected = ExpectedListing(criteria, lines, title, n);

  std::vector<Block> blocks;
  BlockWalk walk = StartBlockWalk(views, n);
  while (const auto block = NextBlock(walk, views)) {
    if (block->cut != (block->last_line < block->opener + block->length)) {
      Fail("a block cut short without its length reaching past the card");
    }
    blocks.push_back(Block{block->opener, block->first_line, block->last_line, block->cut});
  }
  if (blocks != expected.blocks) Fail("the walker's blocks differ from the walk");

  Card card;
  card.title = title;
  card.line_count = n;
  card.lines = views;
  std::vector<std::string> listed;
  MatchScan scan = StartMatchScan(card);
  while (const auto entry = NextMatch(scan, card, criteria)) {
    const std::vector<ListingLine> lines_of_entry = EntryListing(*entry);
    if (lines_of_entry.size() < 3) Fail("an entry without its title and underline");
    if (lines_of_entry[1].colours_before != kCardTitleColours) Fail("a title not in cyan");
    if (lines_of_entry[2].colours_after != kBaseColours) Fail("yellow not set after the title");
    std::string screen_text;
    for (const ListingLine& line : lines_of_entry) {
      listed.emplace_back(line.text);
      screen_text += Cp437ToUtf8(line.text) + "\n";
    }
    std::string text;
    AppendEntryText(text, *entry);
    if (text != screen_text) Fail("the text printer differs from the screen printer");
  }
  if (listed != expected.printed) Fail("the listing differs from the walk");

  // The same card in the raw form, when its lines can stand plain in a block: the same
  // entries, and with notes asked for, the same notes.
  if (std::all_of(lines.begin(), lines.end(),
                  [](const std::string& line) { return IsPlainLine(line); })) {
    for (const bool note : {false, true}) {
      const RawCardOfLines raw = MakeRawCard(lines, n, 1, title);
      MatchScan raw_scan = StartMatchScan(raw.card);
      MatchScan views_scan = StartMatchScan(card);
      raw_scan.note_ratings = note;
      views_scan.note_ratings = note;
      for (;;) {
        const auto entry = NextMatch(raw_scan, raw.card, criteria);
        const auto expected_entry = NextMatch(views_scan, card, criteria);
        if (entry.has_value() != expected_entry.has_value()) Fail("a raw card's entries differ");
        if (!entry) break;
        if (entry->first_line != expected_entry->first_line ||
            entry->last_line != expected_entry->last_line ||
            entry->rating_line != expected_entry->rating_line ||
            entry->rating != expected_entry->rating || !(entry->stars == expected_entry->stars) ||
            entry->title != expected_entry->title ||
            !std::equal(entry->body.begin(), entry->body.end(), expected_entry->body.begin(),
                        expected_entry->body.end())) {
          Fail("a raw card's entry differs");
        }
        // Its spot gives the same entry again from the card's bytes alone.
        constexpr std::int64_t kBlockOffset = 4096;
        const auto spot = SpotOf(raw.card, kBlockOffset, *entry, 77);
        if (!spot) Fail("a raw card's entry has no spot");
        SpotStream stream;
        if (!AppendSpot(stream, *spot)) Fail("a spot is refused");
        SpotReader reader = ReadSpots(stream);
        const auto read = NextSpot(reader);
        if (!read || read->offset != spot->offset || read->length != spot->length ||
            read->first_line != spot->first_line || read->rating_after != spot->rating_after ||
            read->line != 77 || read->card_number != entry->card_number) {
          Fail("a spot reads back otherwise");
        }
        const std::string_view bytes(
            reinterpret_cast<const char*>(raw.marked.bytes.data()) + (spot->offset - kBlockOffset),
            static_cast<std::size_t>(spot->length));
        std::vector<std::string_view> spot_lines;
        const auto again = EntryAtSpot(*spot, bytes, entry->title, spot_lines);
        if (!again || again->first_line != entry->first_line ||
            again->last_line != entry->last_line || again->rating_line != entry->rating_line ||
            again->rating != entry->rating || !(again->stars == entry->stars) ||
            !std::equal(again->body.begin(), again->body.end(), entry->body.begin(),
                        entry->body.end())) {
          Fail("an entry made again at its spot differs");
        }
      }
      if (note && (raw_scan.walk.first_stray_rating != views_scan.walk.first_stray_rating ||
                   raw_scan.walk.first_cut_block != views_scan.walk.first_cut_block ||
                   raw_scan.first_unwritten_rating != views_scan.first_unwritten_rating)) {
        Fail("a raw card's notes differ");
      }
    }
    // Measured without views: the body sizes of the same entries.
    const RawCardOfLines raw = MakeRawCard(lines, n, 1, title);
    std::vector<MatchBodySize> sizes;
    MeasureRawMatches(raw.card, criteria, sizes);
    MatchScan views_scan = StartMatchScan(card);
    std::size_t k = 0;
    while (const auto entry = NextMatch(views_scan, card, criteria)) {
      MatchBodySize expected_size;
      for (const std::string_view line : entry->body) {
        expected_size.listed += line.empty() ? 0 : 1;
        expected_size.longest = std::max(expected_size.longest, line.size());
      }
      if (k >= sizes.size() || sizes[k].listed != expected_size.listed ||
          sizes[k].longest != expected_size.longest) {
        Fail("a raw card's measured sizes differ");
      }
      ++k;
    }
    if (k != sizes.size()) Fail("a raw card has more measured sizes than entries");
    if (!raw.card.lines.empty()) Fail("measuring a raw card made its views");

    // Between two cards with nothing in them, in a run of plain cards, the card with all
    // its lines counted is passed over exactly when it has no entry and notes nothing.
    Card whole = card;
    whole.line_count = held;
    const std::vector<std::string> filler = {"x"};
    const RawRunOfCards run =
        MakeRawRun({filler, lines, filler}, IsPlainLine(title) ? std::vector{title} : filler);
    for (const bool note : {false, true}) {
      MatchScan whole_scan = StartMatchScan(whole);
      whole_scan.note_ratings = note;
      const bool quiet = !NextMatch(whole_scan, whole, criteria) &&
                         (!note || (whole_scan.walk.first_stray_rating == 0 &&
                                    whole_scan.walk.first_cut_block == 0 &&
                                    whole_scan.first_unwritten_rating == 0));
      const QuietCards passed = CountQuietCards(run.run, criteria, note);
      const auto all_lines = static_cast<std::int64_t>(5 + lines.size());
      if (quiet ? (passed.cards != 3 || passed.end != run.run.end || passed.lines != all_lines)
                : (passed.cards != 1 || passed.end != run.card_starts[1] || passed.lines != 2)) {
        Fail("a run passes over other cards than the scan finds quiet");
      }
    }
  }
  return 0;
}
