// The two reading rules over arbitrary file contents, checked step by step against a
// plain model of the rules that works on the whole file in memory; the block reader's
// quick lines must be the lines the rules read.
//
// The first input byte chooses, with its low seven bits, which rule each read uses. A
// second byte of 255 makes the file begin with one long line that puts the reader's block
// boundary in the middle of the rest, so that lines and number fields cross it at every
// alignment as the input's length varies (rarely, as such a run is slow). The rest of the
// input is the file. The end of the file fails a read with "Input past end of file";
// the model must expect that at exactly the same read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "data/card_file.h"
#include "data/card_files_fuzz_input.h"

namespace {

constexpr std::size_t kBufferSize = kCardFileBlockSize;
constexpr const char* kFileName = "card.txt";

[[noreturn]] void Fail(const char* what, std::size_t read_number) {
  std::fprintf(stderr, "%s (read %zu)\n", what, read_number);
  std::abort();
}

// The file as the reader sees it: everything before the first byte 26.
struct Model {
  std::string_view bytes;
  std::size_t at = 0;

  bool AtEnd() const { return at == bytes.size(); }
  int Peek() const { return AtEnd() ? -1 : static_cast<unsigned char>(bytes[at]); }

  static void Keep(std::string& text, char c) {
    if (text.size() < kMaxTextLength) text.push_back(c);
  }

  // False at the end of the file before the line's first byte.
  bool ReadLine(std::string& line) {
    if (AtEnd()) return false;
    line.clear();
    bool after_lf = false;
    while (!AtEnd()) {
      const char c = bytes[at++];
      if (c == '\r' && !after_lf) {
        if (Peek() == '\n') ++at;
        return true;
      }
      if (c == '\0') continue;
      Keep(line, c);
      after_lf = c == '\n';
    }
    return true;
  }

  bool ReadNumber(float& value) {
    while (Peek() == ' ') ++at;
    if (AtEnd()) return false;
    std::string field;
    bool after_lf = false;
    int ended_by = -1;
    while (!AtEnd()) {
      const char c = bytes[at++];
      if ((c == '\r' && !after_lf) || c == ',' || c == ' ') {
        ended_by = c;
        break;
      }
      Keep(field, c);
      after_lf = c == '\n';
    }
    if (ended_by == '\r' && Peek() == '\n') ++at;
    if (ended_by == ' ') {
      while (Peek() == ' ') ++at;
      if (Peek() == ',') {
        ++at;
      } else if (Peek() == '\r') {
        ++at;
        if (Peek() == '\n') ++at;
      }
    }
    value = ToSingle(NumericValue(field));
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const bool across_boundary = size >= 2 && data[1] == 0xFF;
  const std::size_t skipped = across_boundary ? 2 : 1;
  std::string contents(reinterpret_cast<const char*>(data) + skipped, size - skipped);
  if (across_boundary) {
    const std::size_t before_boundary = kBufferSize - contents.size() / 2;
    contents = std::string(before_boundary - 2, 'x') + "\r\n" + contents;
  }
  std::ofstream(kFileName, std::ios::binary | std::ios::trunc) << contents;

  Model model{contents};
  model.bytes = model.bytes.substr(0, model.bytes.find('\x1a'));

  auto opened = OpenCardFile(".", kFileName);
  if (!std::holds_alternative<CardFile>(opened)) Fail("the file did not open", 0);
  CardFile& file = std::get<CardFile>(opened);
  for (std::size_t reads = 0;; ++reads) {
    std::optional<CardFailure> failure;
    bool model_read = true;  // whether the model found something for this read
    if (((choice >> (reads % 7)) & 1) != 0) {
      std::string expected;
      model_read = model.ReadLine(expected);
      Text line;
      // Every other line read is first offered to the block reader, which takes it only
      // when the careful rules would read it the same; every fourth, the plain lines of
      // the block are found first (FindPlainLines), and must be the lines the careful
      // rules read next.
      std::vector<std::string_view> taken;
      if (reads % 4 == 2) {
        PlainLines plain;
        std::size_t viewed = 0;
        std::size_t first_end = 0;
        if (FindPlainLines(file, plain)) {
          std::size_t after = 0;
          viewed = CountPlainLines(plain, file.position, ~std::size_t{0}, after);
          PlainLineEnds ends(plain.line_ends.data(), file.position);
          Model ahead = model;
          std::string next = expected;
          for (std::size_t k = 0, at = file.position; k < viewed; ++k) {
            const std::size_t end = ends.Next();
            if (k == 0) first_end = end;
            if (k > 0 && !ahead.ReadLine(next)) Fail("a line was found past the end", reads);
            const std::string_view found(reinterpret_cast<const char*>(file.buffer.get()) + at,
                                         end - at);
            if (found != next) Fail("a plain line found differs from the model", reads);
            // Every byte of the line is marked as a colon exactly when it is one, and as
            // up to '9' exactly when it is.
            for (std::size_t b = at; b < end; ++b) {
              const bool colon = ((plain.colons[b / 64] >> (b % 64)) & 1) != 0;
              if (colon != (file.buffer[b] == ':')) Fail("a colon is marked wrong", reads);
              const bool up_to_nine = ((plain.up_to_nine[b / 64] >> (b % 64)) & 1) != 0;
              if (up_to_nine != (file.buffer[b] <= '9')) {
                Fail("a byte up to '9' is marked wrong", reads);
              }
            }
            at = end + 2;
          }
        }
        if (viewed > 0) {
          line.assign(reinterpret_cast<const char*>(file.buffer.get()) + file.position,
                      first_end - file.position);
          PassPlainLines(file, first_end + 2, 1);
        } else {
          failure = ReadTextLine(file, line);
        }
      } else if (reads % 2 == 0 && TakeBlockLines(file, 1, taken) == 1) {
        line.assign(taken[0]);
      } else {
        failure = ReadTextLine(file, line);
      }
      if (!failure && !model_read) Fail("a line was read past the end of the file", reads);
      if (!failure && line != expected) Fail("the line differs from the model", reads);
    } else {
      float expected = 0;
      model_read = model.ReadNumber(expected);
      float value = 0;
      failure = ReadNumberField(file, value);
      if (!failure && !model_read) Fail("a number was read past the end of the file", reads);
      if (!failure && !(value == expected)) Fail("the number differs from the model", reads);
    }
    if (failure) {
      if (model_read) Fail("the reader stopped before the end of the file", reads);
      if (failure->message != kInputPastEndOfFile) Fail("the read failed otherwise", reads);
      break;
    }
  }
  return 0;
}
