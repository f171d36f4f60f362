#include "report/listing_find.h"

#include <algorithm>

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

// Whether the core lies anywhere within the text.
bool HoldsCore(std::string_view text, const FindText& find) {
  const std::size_t length = find.core_length;
  for (std::size_t at = 0; at + length <= text.size(); ++at) {
    if (SameStart(text.data() + at, find.folded.data(), length)) return true;
  }
  return false;
}

}  // namespace

FindText MakeFindText(std::string_view text) {
  FindText find;
  for (const char c : text) find.folded.push_back(static_cast<char>(Folded(c)));
  const std::size_t length = find.folded.size();
  const std::size_t last_other = find.folded.find_last_not_of(' ');
  find.core_length = last_other == Text::npos ? 0 : last_other + 1;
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

bool EntryMayHoldText(const MatchEntry& entry, std::size_t first, const FindText& find) {
  // A text of blanks alone may match the blank line before the title, or the blanks
  // after any line.
  if (find.core_length == 0) return true;
  bool holds = false;
  HandEntryLines(entry, first, [&](const ListingLine& line) {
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
