/*
 * Turns one line of JSON into a card or entry record with its texts in code page 437, or into a
 * refusal with a byte offset and a reason. ReadImportRecord empties the record, checks the line
 * and lets ReadObject hand each member to the reader for its kind. The first fault stops the
 * reading and is passed straight up, so a record is complete only when nothing was returned. The
 * functions at the end turn offsets and characters into what messages show.
 */
#include "app/import_record.h"

#include <cmath>

#include "console/cp437.h"

std::string_view ImportRecord::Line(std::size_t k) const {
  const std::size_t start = k == 0 ? 0 : line_ends[k - 1];
  return std::string_view(lines).substr(start, line_ends[k] - start);
}

namespace {

// Reads a JSON string as code page 437 onto the end of `out`; `at` is where it begins.
std::optional<RecordError> ReadText(JsonReader& reader, const Subject& subject, Text& out,
                                    std::string& decoded, std::size_t& at) {
  JsonType type = JsonType::kNull;
  if (auto fault = LookAtValue(reader, type)) return fault;
  // Taken before ReadString moves the reader on, since OffsetOfCharacter counts from the opening
  // quote.
  at = reader.at;
  if (type != JsonType::kString) {
    return RecordError{
        at, Named(subject) + " is " + std::string(JsonTypeName(type)) + ", not a string"};
  }
  if (auto fault = ReadString(reader, decoded)) return fault;
  // `out` may already hold earlier lines. Code page 437 takes one byte a character, so the growth
  // since `start` is the index of the refused character within this string.
  const std::size_t start = out.size();
  if (const auto missing = AppendUtf8AsCp437(out, decoded)) {
    const std::size_t index = out.size() - start;
    std::string message = Named(subject) + " holds " + ShownCharacter(missing->character) +
                          ", which code page 437 lacks";
    // Stand-ins for the typographic characters that text from elsewhere brings most.
    const char32_t c = missing->character;
    const char* instead = nullptr;
    if (c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201B || c == 0x2032) {
      instead = "'";
    } else if (c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2033) {
      instead = "\"";
    } else if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212) {
      instead = "-";
    } else if (c == 0x2026) {
      instead = "...";
    } else if (c == 0x09) {
      instead = "a blank";
    }
    if (instead != nullptr) message += std::string("; write ") + instead + " instead";
    return RecordError{OffsetOfCharacter(reader.line, at, index), std::move(message)};
  }
  return std::nullopt;
}

std::optional<RecordError> ReadLines(JsonReader& reader, ImportRecord& record,
                                     std::string& decoded) {
  JsonType type = JsonType::kNull;
  if (auto fault = LookAtValue(reader, type)) return fault;
  if (type != JsonType::kList) {
    return RecordError{
        reader.at, "\"lines\" is " + std::string(JsonTypeName(type)) + ", not a list of strings"};
  }
  JsonGroup list;
  if (auto fault = OpenGroup(reader, list)) return fault;
  for (bool more = true;;) {
    if (auto fault = NextItem(reader, list, more)) return fault;
    if (!more) return std::nullopt;
    std::size_t at = 0;
    // The lines finished so far give this one's number from 0; Named adds the 1.
    const Subject subject{{}, record.line_ends.size()};
    if (auto refused = ReadText(reader, subject, record.lines, decoded, at)) return refused;
    // Both lists grow together and only after the text was accepted, so line_at[k] belongs to
    // Line(k).
    record.line_ends.push_back(record.lines.size());
    record.line_at.push_back(at);
  }
}

std::optional<RecordError> ReadCardNumber(JsonReader& reader, ImportRecord& record) {
  JsonType type = JsonType::kNull;
  if (auto fault = LookAtValue(reader, type)) return fault;
  // Made before ReadNumber, while the reader still stands at the value, so that a number out of
  // range is quoted and placed correctly.
  const RecordError refused{
      reader.at, "\"card\" is " + QuotedToken(TokenAt(reader)) + ", not a card number (1, 2, ...)"};
  if (type != JsonType::kNumber) return refused;
  double number = 0;
  if (auto fault = ReadNumber(reader, number)) return fault;
  // Written as a negated range so that a NaN would be refused too. The upper bound is 2 to the
  // 53rd, up to which a double holds every whole number exactly; checking it first also keeps the
  // cast below in range. 0 and 1.5 are refused.
  if (!(number >= 1 && number <= 9007199254740992.0) || std::floor(number) != number) {
    return refused;
  }
  record.card = static_cast<std::int64_t>(number);
  return std::nullopt;
}

void Clear(ImportRecord& record) {
  record.shape = RecordShape::kCard;
  record.title.clear();
  record.card.reset();
  record.rating.clear();
  record.lines.clear();
  record.line_ends.clear();
  record.line_at.clear();
  record.title_at = record.rating_at = 0;
}

std::optional<RecordError> ReadObject(JsonReader& reader, ImportRecord& record,
                                      std::string& decoded) {
  JsonType type = JsonType::kNull;
  if (auto fault = LookAtValue(reader, type)) return fault;
  if (type != JsonType::kObject) {
    return RecordError{reader.at, "neither a card nor an entry: a JSON object is wanted, not " +
                                      std::string(JsonTypeName(type))};
  }
  JsonGroup object;
  if (auto fault = OpenGroup(reader, object)) return fault;
  bool title = false, lines = false, rating = false, card = false;
  std::string key;
  for (bool more = true;;) {
    if (auto fault = NextMember(reader, object, key, more)) return fault;
    if (!more) break;
    // Points at the flag of a known member; other keys get null, so they may repeat.
    bool* seen = key == "title"    ? &title
                 : key == "lines"  ? &lines
                 : key == "rating" ? &rating
                 : key == "card"   ? &card
                                   : nullptr;
    if (seen != nullptr) {
      if (*seen) {
        JsonType ignored;
        // Called for its move to the value, so that the refusal points there; a fault in that
        // value gives way to the repeated key.
        LookAtValue(reader, ignored);
        return RecordError{reader.at, "\"" + key + "\" is given twice"};
      }
      *seen = true;
    }
    std::optional<RecordError> refused;
    if (key == "title") {
      refused = ReadText(reader, Subject{"the title"}, record.title, decoded, record.title_at);
    } else if (key == "lines") {
      refused = ReadLines(reader, record, decoded);
    } else if (key == "rating") {
      refused = ReadText(reader, Subject{"the rating"}, record.rating, decoded, record.rating_at);
    } else if (key == "card") {
      refused = ReadCardNumber(reader, record);
    } else {
      refused = SkipValue(reader);
    }
    if (refused) return refused;
  }
  if (!AtLineEnd(reader)) return RecordError{reader.at, "not JSON: more follows the object"};
  if (!title || !lines) {
    // A missing member has no place of its own, hence offset 0. When both are missing, "title" is
    // the one named.
    return RecordError{0, std::string("neither a card nor an entry: it has no \"") +
                              (title ? "lines" : "title") + "\""};
  }
  // Only "rating" decides the shape; a "card" number may stand in either.
  record.shape = rating ? RecordShape::kEntry : RecordShape::kCard;
  return std::nullopt;
}

}  // namespace

std::optional<RecordError> ReadImportRecord(RecordParser& parser, std::string_view line,
                                            ImportRecord& record) {
  // Comes before the check, so that a refused line cannot leave the previous line's texts in the
  // record.
  Clear(record);
  if (auto fault = CheckJsonLine(line)) return fault;
  JsonReader reader{line};
  return ReadObject(reader, record, parser.decoded);
}

std::size_t OffsetOfCharacter(std::string_view line, std::size_t string_at, std::size_t index) {
  std::size_t at = string_at + 1;  // past the opening quote
  for (std::size_t k = 0; k < index && at < line.size(); ++k) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte == '\\') {
      // \uXXXX, and a pair of them for a character past U+FFFF; any other escape is two.
      const bool unicode = at + 1 < line.size() && line[at + 1] == 'u';
      // A high surrogate is written D8 to DB in its first two digits, which is what the last tests
      // look for; such a pair is one character of 12 bytes.
      const bool pair = unicode && at + 11 < line.size() && line[at + 6] == '\\' &&
                        line[at + 7] == 'u' && (line[at + 2] == 'd' || line[at + 2] == 'D') &&
                        std::string_view("89abAB").find(line[at + 3]) != std::string_view::npos;
      at += pair ? 12 : unicode ? 6 : 2;
    } else {
      // The lead byte of a UTF-8 sequence tells its length.
      at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
  }
  // A step may overshoot a line that breaks off within a character.
  return std::min(at, line.size());
}

std::int64_t ColumnOf(std::string_view line, std::size_t offset) {
  std::int64_t column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and do not count: after one two-byte letter,
    // offset 2 is column 2.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

std::string ShownCharacter(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  // Controls, and what stands for bytes that were not UTF-8, have no glyph to show.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0xFFFD ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return code;
  }
  std::string shown = "'";
  AppendUtf8(shown, character);
  return shown + "' (" + code + ")";
}

std::string Named(const Subject& subject) {
  if (!subject.name.empty()) return std::string(subject.name);
  return "line " + std::to_string(subject.line + 1);
}
