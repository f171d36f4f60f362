#include "app/collection_import.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "app/collection_check.h"
#include "app/import_record.h"
#include "common/text.h"
#include "console/cp437.h"
#include "data/card_database.h"
#include "data/card_file_shape.h"
#include "rating/star_rating.h"
#include "report/card_blocks.h"

namespace {

// Input is read a block at a time.
constexpr std::size_t kReadBlock = 128 * 1024;
// The longest JSON line taken: more than the largest card the reader can hold needs, even
// with every character written as an escape.
constexpr std::size_t kMostJsonLine = std::size_t{100} << 20;

// The lines of the input, read from a descriptor into one buffer.
struct LineInput {
  int descriptor = 0;
  std::vector<char> buffer;
  std::size_t start = 0;    // the next line begins here
  std::size_t scanned = 0;  // no line end from start up to here
  std::size_t end = 0;      // what was read ends here
  bool ended = false;
  bool skipping = false;  // the line under way is too long, and is read and dropped
  int error = 0;
  std::int64_t number = 0;  // of the last line given
};

enum class LineRead { kLine, kTooLong, kEnd };

// Reads more of the input; false at its end or after a failed read.
bool ReadMore(LineInput& input) {
  if (input.ended) return false;
  if (input.skipping) {
    input.start = input.scanned = input.end = 0;
  } else if (input.start > 0) {
    std::memmove(input.buffer.data(), input.buffer.data() + input.start, input.end - input.start);
    input.scanned -= input.start;
    input.end -= input.start;
    input.start = 0;
  }
  if (input.buffer.size() < input.end + kReadBlock) {
    input.buffer.resize(input.end + kReadBlock);
  }
  for (;;) {
    const ssize_t count = read(input.descriptor, input.buffer.data() + input.end, kReadBlock);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count < 0) input.error = errno;
      input.ended = true;
      return false;
    }
    input.end += static_cast<std::size_t>(count);
    return true;
  }
}

LineRead NextLine(LineInput& input, std::string_view& line) {
  for (;;) {
    const char* found = nullptr;
    if (input.scanned < input.end) {
      found = static_cast<const char*>(
          std::memchr(input.buffer.data() + input.scanned, '\n', input.end - input.scanned));
    }
    if (found != nullptr || (input.ended && input.start < input.end)) {
      const std::size_t line_end =
          found != nullptr ? static_cast<std::size_t>(found - input.buffer.data()) : input.end;
      line = std::string_view(input.buffer.data() + input.start, line_end - input.start);
      input.start = input.scanned = std::min(line_end + 1, input.end);
      ++input.number;
      if (input.skipping) {
        input.skipping = false;
        return LineRead::kTooLong;
      }
      return LineRead::kLine;
    }
    if (input.ended) return LineRead::kEnd;
    input.scanned = input.end;
    if (input.end - input.start > kMostJsonLine) input.skipping = true;
    ReadMore(input);
  }
}

// The card being made of consecutive entries.
struct EntryCard {
  bool open = false;
  Text title;
  std::optional<std::int64_t> card;
  Text text;                      // its lines, one after another
  std::vector<std::size_t> ends;  // where each line ends in `text`
  std::size_t memory = 0;         // what its lines cost the reader
  // The lines of the last entry taken, when they held its rating line.
  bool last_listed = false;
  Text last_lines;
  std::vector<std::size_t> last_ends;
};

struct Importer {
  CollectionWriter& writer;
  ImportOutcome outcome;
  bool writing = true;  // until a line is refused
  std::string_view line;
  std::int64_t line_number = 0;
  std::int64_t cards = 0;  // made so far, written or not
  EntryCard entries;
  std::vector<std::string_view> views;
};

void Refuse(Importer& importer, std::size_t at, std::string message) {
  ImportOutcome& outcome = importer.outcome;
  outcome.problems.push_back(
      {importer.line_number, ColumnOf(importer.line, at), true, std::move(message)});
  importer.writing = false;
  if (++outcome.errors >= static_cast<std::int64_t>(kMostImportProblems)) outcome.stopped = true;
}

void Warn(Importer& importer, std::size_t at, std::string message) {
  ImportOutcome& outcome = importer.outcome;
  if (++outcome.warnings > static_cast<std::int64_t>(kMostImportProblems)) return;
  outcome.problems.push_back(
      {importer.line_number, ColumnOf(importer.line, at), false, std::move(message)});
}

void Refuse(Importer& importer, const RecordError& error) {
  Refuse(importer, error.at, error.message);
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%s%02X", hex.empty() ? "" : " ",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    hex += digits;
  }
  return hex;
}

// What would make a code page 437 text read back otherwise from a card file. The text's
// JSON string begins at `string_at` in the line.
std::optional<RecordError> TextProblem(const Importer& importer, std::size_t string_at,
                                       std::string_view text, const Subject& subject) {
  const auto at = [&](std::size_t index) {
    return OffsetOfCharacter(importer.line, string_at, index);
  };
  std::size_t special = 0;
  while (special < text.size() && text[special] != '\r' && text[special] != '\n' &&
         text[special] != '\x1a') {
    ++special;
  }
  if (special < text.size()) {
    const char code = text[special];
    const char32_t glyph = Cp437Glyph(static_cast<unsigned char>(code));
    const std::string what = code == '\r'   ? "code page 437's CR: the line would end there"
                             : code == '\n' ? "code page 437's LF, which card files keep for "
                                              "line ends"
                                            : "code page 437's Ctrl-Z: the file would end there";
    return RecordError{at(special),
                       Named(subject) + " holds " + ShownCharacter(glyph) + ", which is " + what};
  }
  if (text.size() > kMaxTextLength) {
    return RecordError{at(kMaxTextLength),
                       Named(subject) + " is " + std::to_string(text.size()) +
                           " characters long, more than the 32767 a card file's line keeps"};
  }
  return std::nullopt;
}

// Text whose bytes would make --check take the file for UTF-8.
std::optional<RecordError> Utf8Look(const Importer& importer, std::size_t string_at,
                                    std::string_view text, const Subject& subject) {
  // Plain ASCII, most text, holds none.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    return std::nullopt;
  }
  const auto sequence = FirstUtf8Sequence(text);
  if (!sequence) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[*sequence]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  const std::string_view bytes = text.substr(*sequence, length);
  return RecordError{OffsetOfCharacter(importer.line, string_at, *sequence),
                     Named(subject) + " would look like UTF-8 to --check: '" + Cp437ToUtf8(bytes) +
                         "' is written as the bytes " + Hex(bytes) + ", which spell '" +
                         std::string(bytes) + "' in UTF-8"};
}

// Refuses a text that would not read back as it is; one that --check would take for
// UTF-8 (code page 437 text can spell UTF-8 by chance: "═╗" does) is written with a
// warning.
bool Refused(Importer& importer, std::size_t string_at, std::string_view text,
             const Subject& subject) {
  if (auto problem = TextProblem(importer, string_at, text, subject)) {
    Refuse(importer, *problem);
    return true;
  }
  if (auto look = Utf8Look(importer, string_at, text, subject)) {
    Warn(importer, look->at, std::move(look->message));
  }
  return false;
}

std::string LineSubject(std::size_t k) {
  return Named(Subject{{}, k});
}

std::string Stars(StarRating rating) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", static_cast<double>(rating));
  return std::string(number) + (rating == 1 ? " star" : " stars");
}

// Counts the next card, which must be one that card.inf can count exactly.
bool CountCard(Importer& importer) {
  if (++importer.cards > kMostExactCount) {
    Refuse(importer, 0,
           "card " + std::to_string(importer.cards) + " is one too many: card.inf reads the " +
               "number of cards in single precision, exact up to " +
               std::to_string(kMostExactCount));
    return false;
  }
  return true;
}

std::string TooLarge(std::int64_t card) {
  return "card " + std::to_string(card) +
         " would take more than 16 MiB of memory to read: the reader would stop with Out of "
         "memory";
}

std::string TooManyLines(std::int64_t card) {
  return "card " + std::to_string(card) + " would have more than " +
         std::to_string(kMostExactCount) +
         " lines: its line count is read in single precision, which is not exact past that";
}

void Write(Importer& importer, std::string_view title) {
  if (!importer.writing) return;
  if (auto failure = WriteCard(importer.writer, title, importer.views)) {
    importer.outcome.write_failure = std::move(failure);
    importer.writing = false;
  }
}

// Writes the card the entries so far have made, if any.
void CloseEntryCard(Importer& importer) {
  EntryCard& entries = importer.entries;
  if (!entries.open) return;
  entries.open = false;
  importer.views.clear();
  std::size_t start = 0;
  for (const std::size_t end : entries.ends) {
    importer.views.emplace_back(entries.text.data() + start, end - start);
    start = end;
  }
  Write(importer, entries.title);
}

// Appends a line to the card the entries make, within what the reader can hold.
bool AppendEntryLine(Importer& importer, std::string_view text) {
  EntryCard& entries = importer.entries;
  if (static_cast<std::int64_t>(entries.ends.size()) >= kMostExactCount) {
    Refuse(importer, 0, TooManyLines(importer.cards));
    return false;
  }
  entries.memory += CardLineMemory(text.size());
  if (entries.memory > CardLinesMemoryLimit()) {
    Refuse(importer, 0, TooLarge(importer.cards));
    return false;
  }
  entries.text.append(text);
  entries.ends.push_back(entries.text.size());
  return true;
}

void TakeEntry(Importer& importer, const ImportRecord& record) {
  EntryCard& entries = importer.entries;
  const bool joins = entries.open && entries.title == record.title &&
                     (!entries.card || !record.card || *entries.card == *record.card);
  if (!joins) {
    CloseEntryCard(importer);
    if (!CountCard(importer)) return;
    entries.open = true;
    entries.title = record.title;
    entries.card = record.card;
    entries.text.clear();
    entries.ends.clear();
    entries.memory = 0;
    entries.last_listed = false;
    if (Refused(importer, record.title_at, record.title, Subject{"the title"})) return;
  } else if (!entries.card) {
    entries.card = record.card;
  }
  if (Refused(importer, record.rating_at, record.rating, Subject{"the rating"})) return;
  const RatingText written = FormatRating(ParseRating(record.rating));
  if (written != record.rating) {
    Refuse(importer, record.rating_at,
           "the rating '" + Cp437ToUtf8(record.rating) + "' is not in its written form: it " +
               "counts as " + Stars(ParseRating(record.rating)) + ", written '" +
               Cp437ToUtf8(written) + "'");
    return;
  }
  const Text rating_line = std::string(kRatingPrefix) + record.rating;
  if (rating_line.size() > kMaxTextLength) {
    Refuse(importer, record.rating_at,
           "the rating is too long: its \"Rating: \" line would be " +
               std::to_string(rating_line.size()) +
               " characters long, more than the 32767 a card file's line keeps");
    return;
  }
  // Lines that hold the entry's own rating line are the block as --json lists it, which
  // may hold the other ratings of the block too: it lists such a block once for each of
  // them that matched, and the block is written once. Lines without it are a block that
  // the rating line ends, where any "Rating: " line would be a second rating.
  const std::string_view own_line = rating_line;
  bool listed = false;
  for (std::size_t k = 0; k < record.LineCount(); ++k) {
    if (record.Line(k) == own_line) listed = true;
  }
  for (std::size_t k = 0; k < record.LineCount(); ++k) {
    const std::string_view line = record.Line(k);
    if (Refused(importer, record.line_at[k], line, Subject{{}, k})) return;
    if (listed || !IsRatingLine(line)) continue;
    Refuse(importer, record.line_at[k],
           LineSubject(k) +
               " begins with \"Rating: \": it would be read as a second rating of "
               "the block");
    return;
  }
  if (listed && entries.last_listed && entries.last_lines == record.lines &&
      entries.last_ends == record.line_ends) {
    return;  // the block of the entry before, for another of its ratings
  }
  entries.last_listed = listed;
  entries.last_lines = record.lines;
  entries.last_ends = record.line_ends;
  // The block: its count line, then its body, the count counting the body lines after
  // the first. A body of the rating line alone gets an empty line before it, which is
  // never listed: a count of 0 would open nothing.
  const std::size_t body = record.LineCount() + (listed ? 0 : 1);
  const bool padded = body == 1;
  if (!AppendEntryLine(importer, std::to_string(padded ? 1 : body - 1))) return;
  if (padded && !AppendEntryLine(importer, "")) return;
  for (std::size_t k = 0; k < record.LineCount(); ++k) {
    if (!AppendEntryLine(importer, record.Line(k))) return;
  }
  if (!listed) AppendEntryLine(importer, rating_line);
}

void TakeCard(Importer& importer, const ImportRecord& record) {
  CloseEntryCard(importer);
  if (!CountCard(importer)) return;
  if (Refused(importer, record.title_at, record.title, Subject{"the title"})) return;
  importer.views.clear();
  std::size_t memory = 0;
  for (std::size_t k = 0; k < record.LineCount(); ++k) {
    const std::string_view line = record.Line(k);
    if (Refused(importer, record.line_at[k], line, Subject{{}, k})) return;
    memory += CardLineMemory(line.size());
    importer.views.push_back(line);
  }
  if (static_cast<std::int64_t>(record.LineCount()) > kMostExactCount) {
    Refuse(importer, 0, TooManyLines(importer.cards));
    return;
  }
  if (memory > CardLinesMemoryLimit()) {
    Refuse(importer, 0, TooLarge(importer.cards));
    return;
  }
  // Written as they stand: what --check will find in their blocks is told.
  Card card;
  card.number = importer.cards;
  card.line_count = static_cast<float>(record.LineCount());
  card.lines = importer.views;
  for (const CardLineProblem& problem : CheckCardBlocks(card)) {
    const auto k = static_cast<std::size_t>(problem.line - 1);
    Warn(importer,
         OffsetOfCharacter(importer.line, record.line_at[k],
                           static_cast<std::size_t>(problem.column - 1)),
         LineSubject(k) + ": " + problem.message);
  }
  Write(importer, record.title);
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

ImportOutcome ImportCollection(int input, CollectionWriter& writer) {
  Importer importer{writer, {}, true, {}, 0, 0, {}, {}};
  LineInput lines;
  lines.descriptor = input;
  RecordParser parser;
  ImportRecord record;
  for (std::string_view line; !importer.outcome.stopped;) {
    const LineRead read = NextLine(lines, line);
    if (read == LineRead::kEnd) break;
    importer.line_number = lines.number;
    importer.line = line;
    if (lines.number == 1 && line.starts_with("\xEF\xBB\xBF")) {
      importer.line = line = line.substr(3);  // a byte order mark
    }
    if (read == LineRead::kTooLong) {
      importer.line = {};
      Refuse(importer, 0,
             "the line is longer than 100 MiB: no card the reader can hold needs "
             "that much");
      continue;
    }
    if (IsBlank(line)) continue;
    if (auto error = ReadImportRecord(parser, line, record)) {
      Refuse(importer, *error);
      continue;
    }
    if (record.shape == RecordShape::kEntry) {
      TakeEntry(importer, record);
    } else {
      TakeCard(importer, record);
    }
  }
  if (!importer.outcome.stopped) CloseEntryCard(importer);
  if (lines.error != 0) {
    importer.outcome.read_error = lines.error;
    importer.writing = false;
  }
  if (importer.writing) {
    importer.outcome.write_failure = FinishCollection(writer);
    if (!importer.outcome.write_failure) importer.outcome.cards = writer.cards;
  }
  return std::move(importer.outcome);
}
