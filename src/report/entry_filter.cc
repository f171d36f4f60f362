#include "report/entry_filter.h"

#include <cstddef>
#include <utility>

#include "report/entry_layout.h"

EntryFilter MakeEntryFilter(std::vector<Text> texts) {
  EntryFilter filter;
  for (const Text& text : texts) {
    FoldedText folded = MakeFoldedText(text);
    filter.within_a_line.push_back(folded.folded.find_first_of("\r\n") == Text::npos);
    filter.folded.push_back(std::move(folded));
  }
  filter.texts = std::move(texts);
  return filter;
}

bool ContainsFolded(std::string_view text, std::string_view folded) {
  return RunHoldsFolded(text, MakeFoldedText(folded));
}

namespace {

// Whether line k + 1 of the body follows line k in memory after a CR LF, as the lines of
// a file's block do: then a text without CR or LF is found in either, or in both
// together, by one search, and never across them.
bool FollowsAfterCrLf(std::string_view line, std::string_view next) {
  return next.data() == line.data() + line.size() + 2 && line.data()[line.size()] == '\r' &&
         line.data()[line.size() + 1] == '\n';
}

bool BodyContains(CardLines body, const FoldedText& folded, bool spans_lines) {
  for (std::size_t k = 0; k < body.size();) {
    // The run of lines from k that stand one after another in memory.
    std::size_t end = k + 1;
    while (spans_lines && end < body.size() && FollowsAfterCrLf(body[end - 1], body[end])) ++end;
    const char* const first = body[k].data();
    const std::string_view run(
        first, static_cast<std::size_t>(body[end - 1].data() - first) + body[end - 1].size());
    // An empty line holds nothing to find; it is not listed, and passed over in a run.
    if (IsListedLine(run) && RunHoldsFolded(run, folded)) return true;
    k = end;
  }
  return false;
}

}  // namespace

bool CardMayPass(const EntryFilter& filter, const Card& card) {
  if (!card.raw.held) return true;
  // Every line of the card stands in these bytes as it is.
  const std::string_view lines = RawCardText(card.raw);
  for (const FoldedText& folded : filter.folded) {
    if (!HoldsFolded(card.title, folded) && !RunHoldsFolded(lines, folded)) return false;
  }
  return true;
}

bool EntryPasses(const EntryFilter& filter, const MatchEntry& entry) {
  for (std::size_t k = 0; k < filter.folded.size(); ++k) {
    const FoldedText& folded = filter.folded[k];
    if (!HoldsFolded(entry.title, folded) &&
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
