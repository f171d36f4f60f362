#include "report/folded_search.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define STARSIFT_WIDE_FIND 1
#endif

FoldedText MakeFoldedText(std::string_view text) {
  FoldedText find;
  for (const char c : text) find.folded.push_back(FoldedByte(c));
  if (!find.folded.empty()) {
    const auto fold_for = [](char c) { return c >= 'a' && c <= 'z' ? char{0x20} : char{0}; };
    const char first = find.folded.front();
    const char last = find.folded.back();
    find.first.fill(first);
    find.last.fill(last);
    find.first_fold.fill(fold_for(first));
    find.last_fold.fill(fold_for(last));
  }
  return find;
}

#if defined(STARSIFT_WIDE_FIND)

namespace {

[[gnu::target("avx2")]] inline __m256i WideLoad(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline __m256i Twice(const std::array<char, 16>& bytes) {
  const __m128i half = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
  return _mm256_set_m128i(half, half);
}

// The places of the thirty-two from `at` at which the text's first and last bytes match.
[[gnu::target("avx2")]] inline unsigned WideCandidates(const char* at, const FoldedText& find) {
  const __m256i starts = _mm256_or_si256(WideLoad(at), Twice(find.first_fold));
  const __m256i ends =
      _mm256_or_si256(WideLoad(at + find.folded.size() - 1), Twice(find.last_fold));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
      _mm256_cmpeq_epi8(starts, Twice(find.first)), _mm256_cmpeq_epi8(ends, Twice(find.last)))));
}

// The first of the candidate places from `at` where the text lies, as an offset from
// `at`, or 32 when it lies at none.
unsigned AtCandidates(const char* at, unsigned candidates, const FoldedText& find) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto place = static_cast<unsigned>(__builtin_ctz(candidates));
    if (FoldsTo(at + place, find.folded.data(), find.folded.size())) return place;
  }
  return 32;
}

// Where the text first lies within a text of at least 31 characters more than it, or
// npos. Sixty-four places are looked at in a round; candidates are rare, and a round
// without any costs one test.
[[gnu::target("avx2")]] std::size_t WideFindFolded(std::string_view text, const FoldedText& find) {
  const std::size_t places = text.size() - find.folded.size() + 1;
  const char* const start = text.data();
  std::size_t at = 0;
  for (; at + 64 <= places; at += 64) {
    const unsigned first = WideCandidates(start + at, find);
    const unsigned second = WideCandidates(start + at + 32, find);
    if ((first | second) == 0) continue;
    if (const unsigned place = AtCandidates(start + at, first, find); place < 32) {
      return at + place;
    }
    if (const unsigned place = AtCandidates(start + at + 32, second, find); place < 32) {
      return at + 32 + place;
    }
  }
  for (; at + 32 <= places; at += 32) {
    const unsigned candidates = WideCandidates(start + at, find);
    if (const unsigned place = AtCandidates(start + at, candidates, find); place < 32) {
      return at + place;
    }
  }
  if (at == places) return std::string_view::npos;
  // The last thirty-two places, of which those before `at` were looked at already.
  const std::size_t from = places - 32;
  const unsigned candidates = WideCandidates(start + from, find) & (~0u << (at - from));
  const unsigned place = AtCandidates(start + from, candidates, find);
  return place < 32 ? from + place : std::string_view::npos;
}

bool HasWideLook() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace

bool RunHoldsFolded(std::string_view text, const FoldedText& find) {
  if (!find.folded.empty() && text.size() >= find.folded.size() + 31 && HasWideLook()) {
    return WideFindFolded(text, find) != std::string_view::npos;
  }
  return HoldsFolded(text, find);
}

std::size_t RunFindFolded(std::string_view text, const FoldedText& find) {
  if (!find.folded.empty() && text.size() >= find.folded.size() + 31 && HasWideLook()) {
    return WideFindFolded(text, find);
  }
  return FindFolded(text, find);
}

#else

bool RunHoldsFolded(std::string_view text, const FoldedText& find) {
  return HoldsFolded(text, find);
}

std::size_t RunFindFolded(std::string_view text, const FoldedText& find) {
  return FindFolded(text, find);
}

#endif
