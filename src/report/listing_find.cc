#include "report/listing_find.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define STARSIFT_WIDE_FIND 1
#endif

#include "console/screen.h"
#include "report/screen_printer.h"

namespace {

constexpr unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Whether the first `count` characters of `shown` equal those of the folded text.
bool SameStart(const char* shown, const char* folded, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (Folded(shown[k]) != static_cast<unsigned char>(folded[k])) return false;
  }
  return true;
}

// Whether the whole text lies within `shown` (Horspool's search, on folded bytes).
bool Contains(std::string_view shown, const FindText& find) {
  const std::size_t length = find.folded.size();
  if (length > shown.size()) return false;
  const auto last = static_cast<unsigned char>(find.folded[length - 1]);
  for (std::size_t at = 0; at + length <= shown.size();) {
    const unsigned char end = Folded(shown[at + length - 1]);
    if (end == last && SameStart(shown.data() + at, find.folded.data(), length - 1)) return true;
    at += find.skip[end];
  }
  return false;
}

#if defined(__SSE2__)

__m128i Sixteen(const std::array<char, 16>& bytes) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

__m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Whether the core begins at one of the sixteen places from `at` whose bit is set in
// `places`: its first and last bytes are compared sixteen places at a time (a byte with
// 0x20 set equals a small letter exactly when it is that letter in either case), and the
// rest only where both matched.
inline bool CoreAtPlaces(const char* at, unsigned places, const FindText& find) {
  const std::size_t length = find.core_length;
  const __m128i starts = _mm_or_si128(Load(at), Sixteen(find.first_fold));
  const __m128i ends = _mm_or_si128(Load(at + length - 1), Sixteen(find.last_fold));
  auto candidates =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
          _mm_cmpeq_epi8(starts, Sixteen(find.first)), _mm_cmpeq_epi8(ends, Sixteen(find.last))))) &
      places;
  while (candidates != 0) {
    const int place = __builtin_ctz(candidates);
    if (SameStart(at + place, find.folded.data(), length)) return true;
    candidates &= candidates - 1;
  }
  return false;
}

// Whether the core lies anywhere within the text, sixteen places at a time. Inlined into
// the loops over lines: a call per line cost as much as the look.
[[gnu::always_inline]] inline bool HoldsCore(std::string_view text, const FindText& find) {
  const std::size_t length = find.core_length;
  if (length == 0) return true;
  if (length > text.size()) return false;
  const std::size_t places = text.size() - length + 1;
  if (places < 16) {
    // Too short for sixteen places: a copy with room after it, which no core matches.
    char room[kLongestFindText + 32];
    std::memcpy(room, text.data(), text.size());
    std::memset(room + text.size(), 0, 16);
    return CoreAtPlaces(room, (1u << places) - 1, find);
  }
  std::size_t at = 0;
  for (; at + 16 <= places; at += 16) {
    if (CoreAtPlaces(text.data() + at, 0xFFFF, find)) return true;
  }
  if (at == places) return false;
  // The last sixteen places, of which those before `at` were looked at already.
  const std::size_t from = places - 16;
  return CoreAtPlaces(text.data() + from, (0xFFFFu << (at - from)) & 0xFFFF, find);
}

#else

bool HoldsCore(std::string_view text, const FindText& find) {
  const std::size_t length = find.core_length;
  for (std::size_t at = 0; at + length <= text.size(); ++at) {
    if (SameStart(text.data() + at, find.folded.data(), length)) return true;
  }
  return false;
}

#endif

#if defined(STARSIFT_WIDE_FIND)

// The same look thirty-two places at a time, on processors that have AVX2: a card's
// lines are long runs, and the look over them is most of a find's time.
[[gnu::target("avx2")]] inline __m256i WideLoad(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline __m256i Twice(const std::array<char, 16>& bytes) {
  const __m128i half = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
  return _mm256_set_m128i(half, half);
}

// The places of the thirty-two from `at` at which the core's first and last bytes match.
[[gnu::target("avx2")]] inline unsigned WideCandidates(const char* at, const FindText& find) {
  const __m256i starts = _mm256_or_si256(WideLoad(at), Twice(find.first_fold));
  const __m256i ends = _mm256_or_si256(WideLoad(at + find.core_length - 1), Twice(find.last_fold));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
      _mm256_cmpeq_epi8(starts, Twice(find.first)), _mm256_cmpeq_epi8(ends, Twice(find.last)))));
}

bool CoreAtCandidates(const char* at, unsigned candidates, const FindText& find) {
  for (; candidates != 0; candidates &= candidates - 1) {
    if (SameStart(at + __builtin_ctz(candidates), find.folded.data(), find.core_length)) {
      return true;
    }
  }
  return false;
}

// Whether the core lies within a text of at least 31 characters more than the core.
// Sixty-four places are looked at in a round; candidates are rare, and a round without
// any costs one test.
[[gnu::target("avx2")]] bool WideHoldsCore(std::string_view text, const FindText& find) {
  const std::size_t places = text.size() - find.core_length + 1;
  const char* const start = text.data();
  std::size_t at = 0;
  for (; at + 64 <= places; at += 64) {
    const unsigned first = WideCandidates(start + at, find);
    const unsigned second = WideCandidates(start + at + 32, find);
    if ((first | second) == 0) continue;
    if (CoreAtCandidates(start + at, first, find) ||
        CoreAtCandidates(start + at + 32, second, find)) {
      return true;
    }
  }
  for (; at + 32 <= places; at += 32) {
    const unsigned candidates = WideCandidates(start + at, find);
    if (candidates != 0 && CoreAtCandidates(start + at, candidates, find)) return true;
  }
  if (at == places) return false;
  // The last thirty-two places, of which those before `at` were looked at already.
  const std::size_t from = places - 32;
  const unsigned candidates = WideCandidates(start + from, find) & (~0u << (at - from));
  return candidates != 0 && CoreAtCandidates(start + from, candidates, find);
}

bool HasWideLook() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// HoldsCore for long texts: wide where the processor can.
bool LongTextHoldsCore(std::string_view text, const FindText& find) {
  if (find.core_length > 0 && text.size() >= find.core_length + 31 && HasWideLook()) {
    return WideHoldsCore(text, find);
  }
  return HoldsCore(text, find);
}

#else

bool LongTextHoldsCore(std::string_view text, const FindText& find) {
  return HoldsCore(text, find);
}

#endif

// Whether the core lies anywhere within the card's lines. Lines that follow each other
// in the file's block, two bytes apart (their CR LF), are looked at in one run: a core of
// printable characters cannot match across a line end, and a line at a time cost three
// times as much.
bool CardLinesHoldCore(const Card& card, const FindText& find) {
  // A card in the raw form is its lines in one run.
  if (card.raw.held) return LongTextHoldsCore(RawCardText(card.raw), find);
  const std::vector<std::string_view>& lines = CardLineViews(card);
  const auto address = [](const char* at) { return reinterpret_cast<std::uintptr_t>(at); };
  for (std::size_t k = 0; k < lines.size();) {
    const char* const start = lines[k].data();
    std::uintptr_t end = address(start) + lines[k].size();
    for (++k; k < lines.size() && address(lines[k].data()) == end + 2; ++k) {
      end = address(lines[k].data()) + lines[k].size();
    }
    if (LongTextHoldsCore(std::string_view(start, end - address(start)), find)) return true;
  }
  return false;
}

bool TitleMayHold(std::string_view title, const FindText& find) {
  // The underline is dashes as many as the title's characters.
  return HoldsCore(title, find) || (find.core_of_dashes && find.core_length <= title.size());
}

}  // namespace

FindText MakeFindText(std::string_view text) {
  FindText find;
  for (const char c : text) find.folded.push_back(static_cast<char>(Folded(c)));
  const std::size_t length = find.folded.size();
  const std::size_t last_other = find.folded.find_last_not_of(' ');
  find.core_length = last_other == Text::npos ? 0 : last_other + 1;
  if (find.core_length > 0) {
    const auto fold_for = [](char c) { return c >= 'a' && c <= 'z' ? char{0x20} : char{0}; };
    const char first = find.folded.front();
    const char last = find.folded[find.core_length - 1];
    find.first.fill(first);
    find.last.fill(last);
    find.first_fold.fill(fold_for(first));
    find.last_fold.fill(fold_for(last));
    find.core_of_dashes = find.folded.find_first_not_of('-') >= find.core_length;
  }
  find.skip.fill(static_cast<std::uint8_t>(std::min<std::size_t>(length, 255)));
  for (std::size_t k = 0; k + 1 < length; ++k) {
    find.skip[static_cast<unsigned char>(find.folded[k])] =
        static_cast<std::uint8_t>(length - 1 - k);
  }
  return find;
}

bool RowHasText(std::string_view shown, const FindText& find) {
  shown = shown.substr(0, static_cast<std::size_t>(kScreenColumns));
  if (Contains(shown, find)) return true;
  const std::size_t trailing_blanks = find.folded.size() - find.core_length;
  if (trailing_blanks == 0) return false;
  // An occurrence that runs on into the blanks after the shown characters: those from
  // its start match the text's start, and the rest of the text is blanks.
  const int size = static_cast<int>(shown.size());
  const int length = static_cast<int>(find.folded.size());
  const int first = std::max(0, size - length + 1);
  const int last =
      std::min(size - length + static_cast<int>(trailing_blanks), kScreenColumns - length);
  for (int at = first; at <= last; ++at) {
    if (SameStart(shown.data() + at, find.folded.data(), static_cast<std::size_t>(size - at))) {
      return true;
    }
  }
  return false;
}

bool RowsMayHoldText(std::string_view line, const FindText& find) {
  return HoldsCore(line, find);
}

void LearnCardLook(const Card& card, Finding& finding) {
  const FindText& find = finding.text;
  // The entry's title is the card's.
  finding.card = CardLook{card.number, find.core_length == 0 || TitleMayHold(card.title, find) ||
                                           CardLinesHoldCore(card, find)};
}

bool EntryMayHoldText(const Card& card, const MatchEntry& entry, std::size_t first,
                      Finding& finding) {
  const FindText& find = finding.text;
  // A text of blanks alone may match the blank line before the title, or the blanks
  // after any line.
  if (find.core_length == 0) return true;
  if (!CardMayHoldText(card, finding)) return false;
  if (first < kEntryHeadLines && TitleMayHold(entry.title, find)) return true;
  bool holds = false;
  HandEntryLines(entry, std::max(first, kEntryHeadLines), [&](const ListingLine& line) {
    holds = HoldsCore(line.text, find);
    return !holds;
  });
  return holds;
}

std::vector<int> TextColumns(std::string_view row, const FindText& find) {
  std::vector<int> columns;
  const std::size_t length = find.folded.size();
  for (std::size_t at = 0; at + length <= row.size(); ++at) {
    if (SameStart(row.data() + at, find.folded.data(), length)) {
      columns.push_back(static_cast<int>(at) + 1);
    }
  }
  return columns;
}
