#include "report/entry_filter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <utility>

#include "report/entry_layout.h"

namespace {

inline char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

inline bool FoldedEqual(const char* text, std::string_view folded) {
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (Fold(text[i]) != folded[i]) return false;
  }
  return true;
}

}  // namespace

EntryFilter MakeEntryFilter(std::vector<Text> texts) {
  EntryFilter filter;
  for (const Text& text : texts) {
    Text folded = text;
    for (char& c : folded) c = Fold(c);
    filter.within_a_line.push_back(folded.find_first_of("\r\n") == Text::npos);
    filter.folded.push_back(std::move(folded));
  }
  filter.texts = std::move(texts);
  return filter;
}

bool ContainsFolded(std::string_view text, std::string_view folded) {
  const std::size_t m = folded.size();
  if (m == 0) return true;
  if (text.size() < m) return false;
  const std::size_t last_start = text.size() - m;  // the last place a match may begin
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time, each tried by its first and last byte: a text byte is
  // compared with its 0x20 bit set where the folded byte is a small letter, which makes a
  // capital small (and no other byte that letter). A place both bytes fit is tried in full.
  const auto letter_bit = [](char c) { return _mm_set1_epi8(c >= 'a' && c <= 'z' ? 0x20 : 0); };
  const __m128i first = _mm_set1_epi8(folded.front());
  const __m128i last = _mm_set1_epi8(folded.back());
  const __m128i first_bit = letter_bit(folded.front());
  const __m128i last_bit = letter_bit(folded.back());
  const char* const p = text.data();
  for (;; i += 16) {
    // The last block of places is taken where it ends at the last place, over places
    // tried before: no place is missed, and none is tried one by one.
    if (i + 16 > last_start + 1) {
      if (i == 0 || i > last_start) break;
      i = last_start + 1 - 16;
    }
    const __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1));
    auto places = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(at_first, first_bit), first),
                                        _mm_cmpeq_epi8(_mm_or_si128(at_last, last_bit), last))));
    for (; places != 0; places &= places - 1) {
      if (FoldedEqual(p + i + static_cast<std::size_t>(__builtin_ctz(places)), folded)) {
        return true;
      }
    }
    if (i + 16 == last_start + 1) return false;
  }
#endif
  for (; i <= last_start; ++i) {
    if (Fold(text[i]) == folded.front() && FoldedEqual(text.data() + i, folded)) return true;
  }
  return false;
}

namespace {

// Whether line k + 1 of the body follows line k in memory after a CR LF, as the lines of
// a file's block do: then a text without CR or LF is found in either, or in both
// together, by one search, and never across them.
bool FollowsAfterCrLf(std::string_view line, std::string_view next) {
  return next.data() == line.data() + line.size() + 2 && line.data()[line.size()] == '\r' &&
         line.data()[line.size() + 1] == '\n';
}

bool BodyContains(CardLines body, std::string_view folded, bool spans_lines) {
  for (std::size_t k = 0; k < body.size();) {
    // The run of lines from k that stand one after another in memory.
    std::size_t end = k + 1;
    while (spans_lines && end < body.size() && FollowsAfterCrLf(body[end - 1], body[end])) ++end;
    const char* const first = body[k].data();
    const std::string_view run(
        first, static_cast<std::size_t>(body[end - 1].data() - first) + body[end - 1].size());
    // An empty line holds nothing to find; it is not listed, and passed over in a run.
    if (IsListedLine(run) && ContainsFolded(run, folded)) return true;
    k = end;
  }
  return false;
}

}  // namespace

bool CardMayPass(const EntryFilter& filter, const Card& card) {
  if (!card.raw.held) return true;
  // Every line of the card stands in these bytes as it is.
  const std::string_view lines = RawCardText(card.raw);
  for (const Text& folded : filter.folded) {
    if (!ContainsFolded(card.title, folded) && !ContainsFolded(lines, folded)) return false;
  }
  return true;
}

bool EntryPasses(const EntryFilter& filter, const MatchEntry& entry) {
  for (std::size_t k = 0; k < filter.folded.size(); ++k) {
    const Text& folded = filter.folded[k];
    if (!ContainsFolded(entry.title, folded) &&
        !BodyContains(entry.body, folded, filter.within_a_line[k])) {
      return false;
    }
  }
  return true;
}

Text FilterCaption(const EntryFilter& filter) {
  Text caption;
  for (std::size_t k = 0; k < filter.texts.size(); ++k) {
    caption += k == 0 ? " containing \"" : " and \"";
    caption += filter.texts[k];
    caption += '"';
  }
  return caption;
}
