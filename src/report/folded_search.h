// Looking for a text within another with the ASCII letters in either case and every
// other byte exactly: the look that --match makes in entries and the pager's find in the
// rows of the listing.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text.h"

// A byte with an ASCII capital made small.
constexpr char FoldedByte(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether the `count` bytes from `text` fold to the `count` bytes from `folded`.
inline bool FoldsTo(const char* text, const char* folded, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (FoldedByte(text[k]) != folded[k]) return false;
  }
  return true;
}

// A text ready to be looked for: folded, and its first and last bytes sixteen times over
// with what to set in each byte compared with them: 0x20 where the byte is a small
// letter, which makes a capital small (and no other byte that letter).
struct FoldedText {
  Text folded;
  alignas(16) std::array<char, 16> first{};
  alignas(16) std::array<char, 16> last{};
  alignas(16) std::array<char, 16> first_fold{};
  alignas(16) std::array<char, 16> last_fold{};
};

// The text, folded, ready to be looked for.
FoldedText MakeFoldedText(std::string_view text);

#if defined(__SSE2__)

namespace folded_search {

inline __m128i Sixteen(const std::array<char, 16>& bytes) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

inline __m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The first of the sixteen places from `at` whose bit is set in `places` at which the
// text begins, or 16: its first and last bytes are compared sixteen places at a time,
// the rest only where both matched.
inline unsigned FirstAtPlaces(const char* at, unsigned places, const FoldedText& find) {
  const std::size_t length = find.folded.size();
  const __m128i starts = _mm_or_si128(Load(at), Sixteen(find.first_fold));
  const __m128i ends = _mm_or_si128(Load(at + length - 1), Sixteen(find.last_fold));
  auto candidates =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
          _mm_cmpeq_epi8(starts, Sixteen(find.first)), _mm_cmpeq_epi8(ends, Sixteen(find.last))))) &
      places;
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto place = static_cast<unsigned>(__builtin_ctz(candidates));
    if (FoldsTo(at + place, find.folded.data(), length)) return place;
  }
  return 16;
}

}  // namespace folded_search

// Where the text first lies within `text` (0 for the empty text), or
// std::string_view::npos; sixteen places at a time. Inline: the find looks at lines one
// at a time, and a call per line cost as much as the look.
[[gnu::always_inline]] inline std::size_t FindFolded(std::string_view text,
                                                     const FoldedText& find) {
  constexpr std::size_t kNone = std::string_view::npos;
  const std::size_t length = find.folded.size();
  if (length == 0) return 0;
  if (length > text.size()) return kNone;
  const std::size_t places = text.size() - length + 1;
  if (places < 16) {
    // Too short for sixteen places: a copy with room after it, which no text matches.
    char room[256];
    if (text.size() + 16 > sizeof room) {
      for (std::size_t at = 0; at < places; ++at) {
        if (FoldsTo(text.data() + at, find.folded.data(), length)) return at;
      }
      return kNone;
    }
    std::memcpy(room, text.data(), text.size());
    std::memset(room + text.size(), 0, 16);
    const unsigned place = folded_search::FirstAtPlaces(room, (1u << places) - 1, find);
    return place < 16 ? place : kNone;
  }
  std::size_t at = 0;
  for (; at + 16 <= places; at += 16) {
    const unsigned place = folded_search::FirstAtPlaces(text.data() + at, 0xFFFF, find);
    if (place < 16) return at + place;
  }
  if (at == places) return kNone;
  // The last sixteen places, of which those before `at` were looked at already.
  const std::size_t from = places - 16;
  const unsigned place =
      folded_search::FirstAtPlaces(text.data() + from, (0xFFFFu << (at - from)) & 0xFFFF, find);
  return place < 16 ? from + place : kNone;
}

#else

inline std::size_t FindFolded(std::string_view text, const FoldedText& find) {
  const std::size_t length = find.folded.size();
  for (std::size_t at = 0; at + length <= text.size(); ++at) {
    if (FoldsTo(text.data() + at, find.folded.data(), length)) return at;
  }
  return std::string_view::npos;
}

#endif

// Whether the text lies anywhere within `text`.
[[gnu::always_inline]] inline bool HoldsFolded(std::string_view text, const FoldedText& find) {
  return FindFolded(text, find) != std::string_view::npos;
}

// HoldsFolded for long runs, such as a card's lines, where a look at thirty-two places at
// a time pays: made so on processors that have AVX2.
bool RunHoldsFolded(std::string_view text, const FoldedText& find);

// Where the text first lies within `text` (0 for the empty text), or
// std::string_view::npos: RunHoldsFolded's look, telling the place.
std::size_t RunFindFolded(std::string_view text, const FoldedText& find);
