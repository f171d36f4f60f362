#include "report/listing_find.h"

#include <algorithm>

#include "console/screen.h"
#include "report/screen_printer.h"

namespace {

// Whether the whole text lies within `shown` (Horspool's search, on folded bytes).
bool Contains(std::string_view shown, const FindText& find) {
  const std::size_t length = find.folded.size();
  if (length > shown.size()) return false;
  const char last = find.folded[length - 1];
  for (std::size_t at = 0; at + length <= shown.size();) {
    const char end = FoldedByte(shown[at + length - 1]);
    if (end == last && FoldsTo(shown.data() + at, find.folded.data(), length - 1)) return true;
    at += find.skip[static_cast<unsigned char>(end)];
  }
  return false;
}

// Whether the core lies anywhere within the card's lines. Lines that follow each other
// in the file's block, two bytes apart (their CR LF), are looked at in one run: a core of
// printable characters cannot match across a line end, and a line at a time cost three
// times as much.
bool CardLinesHoldCore(const Card& card, const FindText& find) {
  // A card in the raw form is its lines in one run.
  if (card.raw.held) return RunHoldsFolded(RawCardText(card.raw), find.core);
  const std::vector<std::string_view>& lines = CardLineViews(card);
  const auto address = [](const char* at) { return reinterpret_cast<std::uintptr_t>(at); };
  for (std::size_t k = 0; k < lines.size();) {
    const char* const start = lines[k].data();
    std::uintptr_t end = address(start) + lines[k].size();
    for (++k; k < lines.size() && address(lines[k].data()) == end + 2; ++k) {
      end = address(lines[k].data()) + lines[k].size();
    }
    if (RunHoldsFolded(std::string_view(start, end - address(start)), find.core)) return true;
  }
  return false;
}

bool TitleMayHold(std::string_view title, const FindText& find) {
  // The underline is dashes as many as the title's characters.
  return HoldsFolded(title, find.core) ||
         (find.core_of_dashes && find.core.folded.size() <= title.size());
}

}  // namespace

FindText MakeFindText(std::string_view text) {
  FindText find;
  for (const char c : text) find.folded.push_back(FoldedByte(c));
  const std::size_t length = find.folded.size();
  const std::size_t last_other = find.folded.find_last_not_of(' ');
  const std::size_t core_length = last_other == Text::npos ? 0 : last_other + 1;
  find.core = MakeFoldedText(std::string_view(find.folded).substr(0, core_length));
  find.core_of_dashes = core_length > 0 && find.folded.find_first_not_of('-') >= core_length;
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
  const std::size_t trailing_blanks = find.folded.size() - find.core.folded.size();
  if (trailing_blanks == 0) return false;
  // An occurrence that runs on into the blanks after the shown characters: those from
  // its start match the text's start, and the rest of the text is blanks.
  const int size = static_cast<int>(shown.size());
  const int length = static_cast<int>(find.folded.size());
  const int first = std::max(0, size - length + 1);
  const int last =
      std::min(size - length + static_cast<int>(trailing_blanks), kScreenColumns - length);
  for (int at = first; at <= last; ++at) {
    if (FoldsTo(shown.data() + at, find.folded.data(), static_cast<std::size_t>(size - at))) {
      return true;
    }
  }
  return false;
}

bool RowsMayHoldText(std::string_view line, const FindText& find) {
  return HoldsFolded(line, find.core);
}

void LearnCardLook(const Card& card, Finding& finding) {
  const FindText& find = finding.text;
  // The entry's title is the card's.
  finding.card = CardLook{card.number, find.core.folded.empty() || TitleMayHold(card.title, find) ||
                                           CardLinesHoldCore(card, find)};
}

bool EntryMayHoldText(const Card& card, const MatchEntry& entry, std::size_t first,
                      Finding& finding) {
  const FindText& find = finding.text;
  // A text of blanks alone may match the blank line before the title, or the blanks
  // after any line.
  if (find.core.folded.empty()) return true;
  if (!CardMayHoldText(card, finding)) return false;
  if (first < kEntryHeadLines && TitleMayHold(entry.title, find)) return true;
  bool holds = false;
  HandEntryLines(entry, std::max(first, kEntryHeadLines), [&](const ListingLine& line) {
    holds = HoldsFolded(line.text, find.core);
    return !holds;
  });
  return holds;
}

std::vector<int> TextColumns(std::string_view row, const FindText& find) {
  std::vector<int> columns;
  const std::size_t length = find.folded.size();
  for (std::size_t at = 0; at + length <= row.size(); ++at) {
    if (FoldsTo(row.data() + at, find.folded.data(), length)) {
      columns.push_back(static_cast<int>(at) + 1);
    }
  }
  return columns;
}
