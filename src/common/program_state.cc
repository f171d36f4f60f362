#include "common/program_state.h"

SearchCriteria g_search_criteria;
Text g_report_caption;

CriteriaFlags g_criteria_flags;
Text g_single_rating_text = "DUD";
Text g_between_low_text;
Text g_between_high_text;
DialogOrigin g_dialog_origin;
int g_dialog_background = 0;

std::vector<Text> g_card_titles;
std::vector<Text> g_card_lines;

namespace {

const Text& Entry(const std::vector<Text>& list, std::int64_t index) {
  static const Text kEmpty;
  if (index < 1 || static_cast<std::uint64_t>(index) > list.size()) return kEmpty;
  return list[static_cast<std::size_t>(index - 1)];
}

}  // namespace

const Text& CardTitle(std::int64_t c) {
  return Entry(g_card_titles, c);
}
const Text& CardLine(std::int64_t j) {
  return Entry(g_card_lines, j);
}

void ResetProgramState() {
  g_search_criteria = SearchCriteria{};
  g_report_caption.clear();
  g_criteria_flags = CriteriaFlags{};
  g_single_rating_text = "DUD";
  g_between_low_text.clear();
  g_between_high_text.clear();
  g_dialog_origin = DialogOrigin{};
  g_dialog_background = 0;
  g_card_titles.clear();
  g_card_lines.clear();
}
