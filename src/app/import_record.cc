#include "app/import_record.h"

#include <simdjson.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/cp437.h"

namespace ondemand = simdjson::ondemand;

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

struct RecordParser::State {
  ondemand::parser parser;
};

RecordParser::RecordParser() : state(std::make_unique<State>()) {}
RecordParser::RecordParser(RecordParser&&) noexcept = default;
RecordParser& RecordParser::operator=(RecordParser&&) noexcept = default;
RecordParser::~RecordParser() = default;

std::string_view ImportRecord::Line(std::size_t k) const {
  const std::size_t start = k == 0 ? 0 : line_ends[k - 1];
  return std::string_view(lines).substr(start, line_ends[k] - start);
}

namespace {

using simdjson::error_code;

// simdjson's words for an error, as the end of a sentence.
std::string ErrorText(error_code error) {
  std::string text = simdjson::error_message(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

// A stretch of the line as a message quotes it: at most 20 bytes, cut at a character.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 20;
  if (text.size() <= kShown) return "'" + std::string(text) + "'";
  std::size_t end = kShown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return "'" + std::string(text.substr(0, end)) + "...'";
}

// Where the stage that finds the line's structure stopped: simdjson names the fault but
// not the place, which one look over the line finds.
RecordError StructureError(std::string_view line, error_code error) {
  if (error == simdjson::UTF8_ERROR) {
    const std::size_t at = FirstNonUtf8(line).value_or(0);
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(line[at])));
    return {at, std::string("not UTF-8 text: the byte ") + byte + " begins no UTF-8 character"};
  }
  // Strings, by their quotes: the last one opened, and the first control inside one.
  bool in_string = false;
  std::size_t opened = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_string && c == '\\') {
      ++i;
    } else if (c == '"') {
      in_string = !in_string;
      if (in_string) opened = i;
    } else if (in_string && static_cast<unsigned char>(c) < 0x20 &&
               error == simdjson::UNESCAPED_CHARS) {
      return {i,
              "not JSON: a control character in a string must be written as an escape, "
              "such as \\t"};
    }
  }
  if (error == simdjson::UNCLOSED_STRING && in_string) {
    return {opened, "not JSON: the string begun here is never closed"};
  }
  return {0, "not JSON: " + ErrorText(error)};
}

// What the reading of one line looks at, for messages.
struct Walk {
  std::string_view line;
  ondemand::document& document;
  std::size_t last_at = 0;  // the value looked at last
};

std::size_t OffsetIn(std::string_view line, const char* at) {
  if (at < line.data() || at > line.data() + line.size()) return 0;
  return static_cast<std::size_t>(at - line.data());
}

// A fault simdjson found while the line was read: at the place it stopped, where it can
// tell, otherwise at the value looked at last.
RecordError NotJson(Walk& walk, error_code error) {
  std::size_t at = walk.last_at;
  const char* location = nullptr;
  if (walk.document.current_location().get(location) == simdjson::SUCCESS) {
    at = OffsetIn(walk.line, location);
  }
  return {at, "not JSON: " + ErrorText(error)};
}

// Notes where a value begins, and gives its first token.
std::string_view Look(Walk& walk, ondemand::value& value) {
  const std::string_view token = value.raw_json_token();
  walk.last_at = OffsetIn(walk.line, token.data());
  return token;
}

RecordError NotAValue(Walk& walk, std::string_view token) {
  return {walk.last_at, "not JSON: " + Quoted(token) + " is not a JSON value"};
}

// Reads a value that is left, whole, so that a line holds JSON throughout.
std::optional<RecordError> ReadThrough(Walk& walk, ondemand::value value) {
  const std::string_view token = Look(walk, value);
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return NotJson(walk, error);
  switch (type) {
    case ondemand::json_type::object: {
      ondemand::object object;
      if (auto error = value.get_object().get(object)) return NotJson(walk, error);
      for (auto member : object) {
        ondemand::field field;
        if (auto error = std::move(member).get(field)) return NotJson(walk, error);
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return NotJson(walk, error);
        if (auto refused = ReadThrough(walk, field.value())) return refused;
      }
      return std::nullopt;
    }
    case ondemand::json_type::array: {
      ondemand::array array;
      if (auto error = value.get_array().get(array)) return NotJson(walk, error);
      for (auto element : array) {
        ondemand::value item;
        if (auto error = element.get(item)) return NotJson(walk, error);
        if (auto refused = ReadThrough(walk, item)) return refused;
      }
      return std::nullopt;
    }
    case ondemand::json_type::string: {
      std::string_view text;
      if (value.get_string().get(text)) return NotAValue(walk, token);
      return std::nullopt;
    }
    case ondemand::json_type::number: {
      ondemand::number number;
      if (value.get_number().get(number)) return NotAValue(walk, token);
      return std::nullopt;
    }
    case ondemand::json_type::boolean: {
      bool truth;
      if (value.get_bool().get(truth)) return NotAValue(walk, token);
      return std::nullopt;
    }
    case ondemand::json_type::null: {
      bool null = false;
      if (value.is_null().get(null) || !null) return NotAValue(walk, token);
      return std::nullopt;
    }
  }
  return NotAValue(walk, token);
}

std::string_view TypeName(ondemand::json_type type) {
  switch (type) {
    case ondemand::json_type::array:
      return "a list";
    case ondemand::json_type::object:
      return "an object";
    case ondemand::json_type::number:
      return "a number";
    case ondemand::json_type::string:
      return "a string";
    case ondemand::json_type::boolean:
      return "true or false";
    case ondemand::json_type::null:
      return "null";
  }
  return "a value";
}

// Reads a JSON string as code page 437 onto the end of `out`.
std::optional<RecordError> ReadText(Walk& walk, ondemand::value value, const Subject& subject,
                                    Text& out, std::size_t& at) {
  const std::string_view token = Look(walk, value);
  at = walk.last_at;
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return NotJson(walk, error);
  if (type != ondemand::json_type::string) {
    return RecordError{at,
                       Named(subject) + " is " + std::string(TypeName(type)) + ", not a string"};
  }
  std::string_view text;
  if (value.get_string().get(text)) return NotAValue(walk, token);
  const std::size_t start = out.size();
  if (const auto missing = AppendUtf8AsCp437(out, text)) {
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
    return RecordError{OffsetOfCharacter(walk.line, at, index), std::move(message)};
  }
  return std::nullopt;
}

std::optional<RecordError> ReadLines(Walk& walk, ondemand::value value, ImportRecord& record) {
  Look(walk, value);
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return NotJson(walk, error);
  if (type != ondemand::json_type::array) {
    return RecordError{walk.last_at,
                       "\"lines\" is " + std::string(TypeName(type)) + ", not a list of strings"};
  }
  ondemand::array array;
  if (auto error = value.get_array().get(array)) return NotJson(walk, error);
  for (auto element : array) {
    ondemand::value item;
    if (auto error = element.get(item)) return NotJson(walk, error);
    std::size_t at = 0;
    const Subject subject{{}, record.line_ends.size()};
    if (auto refused = ReadText(walk, item, subject, record.lines, at)) return refused;
    record.line_ends.push_back(record.lines.size());
    record.line_at.push_back(at);
  }
  return std::nullopt;
}

std::optional<RecordError> ReadCardNumber(Walk& walk, ondemand::value value, ImportRecord& record) {
  const std::string_view token = Look(walk, value);
  const RecordError refused{walk.last_at,
                            "\"card\" is " + Quoted(token) + ", not a card number (1, 2, ...)"};
  ondemand::json_type type;
  if (auto error = value.type().get(type)) return NotJson(walk, error);
  if (type != ondemand::json_type::number) return refused;
  double number = 0;
  if (value.get_double().get(number)) return NotAValue(walk, token);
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

std::optional<RecordError> ReadObject(Walk& walk, ImportRecord& record) {
  ondemand::json_type type;
  if (auto error = walk.document.type().get(type)) return NotJson(walk, error);
  if (type != ondemand::json_type::object) {
    const std::size_t first = walk.line.find_first_not_of(" \t\r");
    return RecordError{
        first == std::string_view::npos ? 0 : first,
        "neither a card nor an entry: a JSON object is wanted, not " + std::string(TypeName(type))};
  }
  ondemand::object object;
  if (auto error = walk.document.get_object().get(object)) return NotJson(walk, error);
  bool title = false, lines = false, rating = false, card = false;
  for (auto member : object) {
    ondemand::field field;
    if (auto error = std::move(member).get(field)) return NotJson(walk, error);
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return NotJson(walk, error);
    ondemand::value value = field.value();
    bool* seen = key == "title"    ? &title
                 : key == "lines"  ? &lines
                 : key == "rating" ? &rating
                 : key == "card"   ? &card
                                   : nullptr;
    if (seen != nullptr) {
      if (*seen) {
        Look(walk, value);
        return RecordError{walk.last_at, "\"" + std::string(key) + "\" is given twice"};
      }
      *seen = true;
    }
    std::optional<RecordError> refused;
    if (key == "title") {
      refused = ReadText(walk, value, Subject{"the title"}, record.title, record.title_at);
    } else if (key == "lines") {
      refused = ReadLines(walk, value, record);
    } else if (key == "rating") {
      refused = ReadText(walk, value, Subject{"the rating"}, record.rating, record.rating_at);
    } else if (key == "card") {
      refused = ReadCardNumber(walk, value, record);
    } else {
      refused = ReadThrough(walk, value);
    }
    if (refused) return refused;
  }
  const char* after = nullptr;
  if (walk.document.current_location().get(after) == simdjson::SUCCESS) {
    return RecordError{OffsetIn(walk.line, after), "not JSON: more follows the object"};
  }
  if (!title || !lines) {
    return RecordError{0, std::string("neither a card nor an entry: it has no \"") +
                              (title ? "lines" : "title") + "\""};
  }
  record.shape = rating ? RecordShape::kEntry : RecordShape::kCard;
  return std::nullopt;
}

}  // namespace

std::optional<RecordError> ReadImportRecord(RecordParser& parser, std::string_view line,
                                            ImportRecord& record) {
  Clear(record);
  ondemand::document document;
  const simdjson::padded_string_view padded(line.data(), line.size(), line.size() + kJsonPadding);
  if (auto error = parser.state->parser.iterate(padded).get(document)) {
    return StructureError(line, error);
  }
  Walk walk{line, document};
  return ReadObject(walk, record);
}

std::size_t OffsetOfCharacter(std::string_view line, std::size_t string_at, std::size_t index) {
  std::size_t at = string_at + 1;  // past the opening quote
  for (std::size_t k = 0; k < index && at < line.size(); ++k) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte == '\\') {
      // \uXXXX, and a pair of them for a character past U+FFFF; any other escape is two.
      const bool unicode = at + 1 < line.size() && line[at + 1] == 'u';
      const bool pair = unicode && at + 11 < line.size() && line[at + 6] == '\\' &&
                        line[at + 7] == 'u' && (line[at + 2] == 'd' || line[at + 2] == 'D') &&
                        std::string_view("89abAB").find(line[at + 3]) != std::string_view::npos;
      at += pair ? 12 : unicode ? 6 : 2;
    } else {
      at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
  }
  return std::min(at, line.size());
}

std::int64_t ColumnOf(std::string_view line, std::size_t offset) {
  std::int64_t column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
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
