// ReadImportRecord over arbitrary bytes, taken as one line of JSON Lines: it never reads
// outside the line, a refusal points inside it with a message that holds no control
// character (messages reach the terminal), and what it takes, written again as the
// printers write JSON, reads back as the same record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/import_record.h"
#include "console/cp437.h"
#include "report/json_string.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// Whether the text holds a control: a C0 or C1 control, or DEL.
bool HoldsControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

// The record as the printers would write it: its texts as JSON strings of their glyphs.
std::string Written(const ImportRecord& record) {
  std::string line = "{";
  if (record.card) line += "\"card\":" + std::to_string(*record.card) + ",";
  line += "\"title\":";
  AppendJsonString(line, record.title);
  if (record.shape == RecordShape::kEntry) {
    line += ",\"rating\":";
    AppendJsonString(line, record.rating);
  }
  line += ",\"lines\":[";
  for (std::size_t k = 0; k < record.LineCount(); ++k) {
    if (k > 0) line += ',';
    AppendJsonString(line, record.Line(k));
  }
  return line + "]}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of its own, so that a read past the line's end is the sanitizer's to find.
  const std::vector<char> bytes(data, data + size);
  const std::string_view line(bytes.data(), bytes.size());
  RecordParser parser;
  ImportRecord record;
  if (const auto error = ReadImportRecord(parser, line, record)) {
    if (error->at > line.size()) Fail("a refusal past the line's end", line);
    if (error->message.empty() || HoldsControl(error->message)) {
      Fail("a message that is empty or holds a control", error->message);
    }
    return 0;
  }
  const std::string again = Written(record);
  ImportRecord read_again;
  if (const auto error = ReadImportRecord(parser, again, read_again)) {
    Fail("what the printers write is refused", again);
  }
  if (read_again.shape != record.shape || read_again.card != record.card ||
      read_again.title != record.title || read_again.rating != record.rating ||
      read_again.lines != record.lines || read_again.line_ends != record.line_ends) {
    Fail("a record that reads back otherwise", again);
  }
  return 0;
}
