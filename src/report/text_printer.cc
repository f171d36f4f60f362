/*
 * Writes an entry as UTF-8 and bounds its size; both functions must count the same lines, or the
 * bound fails.
 */
#include "report/text_printer.h"

#include "report/entry_layout.h"
#include "report/utf8_output.h"

namespace {

void AppendLine(std::string& out, std::string_view line) {
  AppendCp437AsUtf8(out, line);
  out.push_back('\n');
}

}  // namespace

void AppendEntryText(std::string& out, const MatchEntry& entry) {
  out.push_back('\n');
  AppendLine(out, entry.title);
  AppendLine(out, Underline(entry.title));
  for (const std::string_view line : entry.body) {
    if (IsListedLine(line)) AppendLine(out, line);
  }
}

std::size_t EntryTextSizeBound(const MatchEntry& entry) {
  // The blank line, the title and the underline, each with its newline: 1 + 4 + 1 + 4 + 1 = 11 for
  // "Gala".
  std::size_t bound = 1 + Utf8SizeBound(entry.title) + 1 + Underline(entry.title).size() + 1;
  for (const std::string_view line : entry.body) {
    if (IsListedLine(line)) bound += Utf8SizeBound(line) + 1;
  }
  return bound;
}
