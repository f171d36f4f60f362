#include "app/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "console/cp437.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the byte ends a token that is not a string.
bool EndsToken(char c) {
  return IsBlank(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '"';
}

// Where the plain bytes of a string from `at` on end: at the first quote, backslash or
// control, or at the line's end. Eight bytes are looked at together while none is one.
std::size_t PlainStringEnd(std::string_view line, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  while (line.size() - at >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, line.data() + at, sizeof eight);
    // A byte of each word below is zero where that of the eight is a quote, a backslash;
    // and a byte less than 0x20 takes its borrow (the test for a zero, for one below n).
    const std::uint64_t quote = eight ^ (kOnes * '"');
    const std::uint64_t backslash = eight ^ (kOnes * '\\');
    const std::uint64_t found = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                ((eight - kOnes * 0x20) & ~eight);
    if ((found & kHighs) != 0) break;
    at += 8;
  }
  while (at < line.size() && line[at] != '"' && line[at] != '\\' &&
         static_cast<unsigned char>(line[at]) >= 0x20) {
    ++at;
  }
  return at;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The type of the value that begins with the byte, or none when no value does.
std::optional<JsonType> TypeBeginningWith(char c) {
  if (c == '-' || IsDigit(c)) return JsonType::kNumber;
  switch (c) {
    case '{':
      return JsonType::kObject;
    case '[':
      return JsonType::kList;
    case '"':
      return JsonType::kString;
    case 't':
    case 'f':
      return JsonType::kBoolean;
    case 'n':
      return JsonType::kNull;
    default:
      return std::nullopt;
  }
}

JsonFault StringNeverClosed(std::size_t opened) {
  return {opened, "not JSON: the string begun here is never closed"};
}

JsonFault ControlInString(std::size_t at) {
  return {at,
          "not JSON: a control character in a string must be written as an escape, such as \\t"};
}

JsonFault NotAValue(const JsonReader& reader) {
  return {reader.at, "not JSON: " + QuotedToken(TokenAt(reader)) + " is not a JSON value"};
}

// The fault of a line that ends inside a list or an object (or where a value is wanted).
JsonFault NeverClosed(const JsonReader& reader) {
  if (reader.innermost == std::string_view::npos) {
    return {reader.line.size(), "not JSON: the line ends where a value is wanted"};
  }
  const bool list = reader.line[reader.innermost] == '[';
  return {reader.innermost, std::string("not JSON: the ") + (list ? "list" : "object") +
                                " begun here is never closed"};
}

void Close(JsonReader& reader, JsonGroup& group) {
  ++reader.at;
  --reader.depth;
  reader.innermost = group.outer;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape whose "u" stands at `u`, or -1.
long UnicodeEscape(std::string_view line, std::size_t u) {
  if (line.size() - u < 5) return -1;
  long value = 0;
  for (std::size_t k = 1; k <= 4; ++k) {
    const int digit = HexValue(line[u + k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Decodes the escape whose backslash stands at `at` onto `text`; the byte after it, or 0
// when it is no escape JSON has.
std::size_t DecodeEscape(std::string_view line, std::size_t at, std::string& text) {
  if (at + 1 >= line.size()) return 0;
  // The escapes of one letter, and the bytes they stand for.
  constexpr std::string_view kEscapes = "\"\\/bfnrt";
  constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  if (const std::size_t which = kEscapes.find(line[at + 1]); which != std::string_view::npos) {
    text += kMeant[which];
    return at + 2;
  }
  if (line[at + 1] != 'u') return 0;
  const long first = UnicodeEscape(line, at + 1);
  if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) return 0;
  if (first < 0xD800 || first > 0xDBFF) {
    AppendUtf8(text, static_cast<char32_t>(first));
    return at + 6;
  }
  // A character past U+FFFF, as a pair of escapes.
  if (line.size() - at < 12 || line[at + 6] != '\\' || line[at + 7] != 'u') return 0;
  const long second = UnicodeEscape(line, at + 7);
  if (second < 0xDC00 || second > 0xDFFF) return 0;
  AppendUtf8(text, static_cast<char32_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)));
  return at + 12;
}

// Where the number at `at` ends by the grammar of JSON, or `at` when none begins there.
std::size_t NumberEnd(std::string_view line, std::size_t at) {
  std::size_t i = at;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < line.size() && IsDigit(line[i])) ++i;
    return i > from;
  };
  if (i < line.size() && line[i] == '-') ++i;
  if (i < line.size() && line[i] == '0') {
    ++i;
  } else if (!digits()) {
    return at;
  }
  if (i < line.size() && line[i] == '.') {
    ++i;
    if (!digits()) return at;
  }
  if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    if (!digits()) return at;
  }
  return i;
}

}  // namespace

std::string_view JsonTypeName(JsonType type) {
  // In the order of JsonType.
  constexpr std::string_view kNames[] = {"an object", "a list",        "a string",
                                         "a number",  "true or false", "null"};
  return kNames[static_cast<std::size_t>(type)];
}

std::optional<JsonFault> CheckJsonLine(std::string_view line) {
  if (const auto at = FirstNonUtf8(line)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(line[*at])));
    return JsonFault{
        *at, std::string("not UTF-8 text: the byte ") + byte + " begins no UTF-8 character"};
  }
  // From string to string: the next quote opens one, and its plain bytes are passed.
  for (std::size_t at = 0;;) {
    const std::size_t opened = line.find('"', at);
    if (opened == std::string_view::npos) return std::nullopt;
    at = opened + 1;
    for (;;) {
      at = PlainStringEnd(line, at);
      if (at == line.size()) {
        return StringNeverClosed(opened);
      }
      if (line[at] == '"') break;
      if (line[at] != '\\') {
        return ControlInString(at);
      }
      at = std::min(at + 2, line.size());  // an escape, whatever follows the backslash
    }
    ++at;
  }
}

bool AtLineEnd(JsonReader& reader) {
  while (reader.at < reader.line.size() && IsBlank(reader.line[reader.at])) ++reader.at;
  return reader.at == reader.line.size();
}

std::optional<JsonFault> LookAtValue(JsonReader& reader, JsonType& type) {
  if (AtLineEnd(reader)) return NeverClosed(reader);
  const char c = reader.line[reader.at];
  if (const std::optional<JsonType> begun = TypeBeginningWith(c)) {
    type = *begun;
    return std::nullopt;
  }
  if (c == ',' || c == ':' || c == ']' || c == '}') {
    return JsonFault{reader.at, std::string("not JSON: a value is wanted here, not '") + c + "'"};
  }
  return NotAValue(reader);
}

std::string_view TokenAt(const JsonReader& reader) {
  const std::string_view line = reader.line;
  std::size_t end = reader.at;
  if (end < line.size() && line[end] == '"') {
    for (++end; end < line.size() && line[end] != '"'; ++end) {
      if (line[end] == '\\') ++end;
    }
    end = std::min(end + 1, line.size());
  } else {
    while (end < line.size() && !EndsToken(line[end])) ++end;
  }
  return line.substr(reader.at, end - reader.at);
}

std::string QuotedToken(std::string_view token) {
  constexpr std::size_t kShown = 20;
  std::size_t end = token.size();
  if (end > kShown) {
    end = kShown;
    while (end > 0 && (static_cast<unsigned char>(token[end]) & 0xC0) == 0x80) --end;
  }
  std::string quoted = "'";
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(token[i]);
    // Controls, and the C1 controls (U+0080 to U+009F, the bytes C2 80 to C2 9F).
    const bool c1 = byte == 0xC2 && i + 1 < end && static_cast<unsigned char>(token[i + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || c1) {
      const std::size_t count = c1 ? 2 : 1;
      for (std::size_t k = 0; k < count; ++k) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(token[i + k])));
        quoted += escape;
      }
      i += count - 1;
    } else {
      quoted += token[i];
    }
  }
  return quoted + (end < token.size() ? "...'" : "'");
}

std::optional<JsonFault> ReadString(JsonReader& reader, std::string& text) {
  const std::string_view line = reader.line;
  text.clear();
  std::size_t at = reader.at + 1;
  for (;;) {
    const std::size_t run = PlainStringEnd(line, at);
    text.append(line.substr(at, run - at));
    if (run == line.size()) {
      return StringNeverClosed(reader.at);
    }
    if (line[run] == '"') {
      reader.at = run + 1;
      return std::nullopt;
    }
    if (line[run] != '\\') {
      return ControlInString(run);
    }
    at = DecodeEscape(line, run, text);
    if (at == 0) return NotAValue(reader);
  }
}

std::optional<JsonFault> ReadNumber(JsonReader& reader, double& value) {
  const std::string_view line = reader.line;
  const std::size_t end = NumberEnd(line, reader.at);
  if (end == reader.at || (end < line.size() && !EndsToken(line[end]))) return NotAValue(reader);
  const auto [rest, error] = std::from_chars(line.data() + reader.at, line.data() + end, value);
  if (error == std::errc::result_out_of_range) {
    // Too large, or too small to be told from 0: the exponent says which.
    const std::size_t exponent = line.find_first_of("eE", reader.at);
    const bool tiny = exponent < end && line[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (line[reader.at] == '-') value = -value;
  } else if (error != std::errc() || rest != line.data() + end) {
    return NotAValue(reader);
  }
  reader.at = end;
  return std::nullopt;
}

std::optional<JsonFault> ReadLiteral(JsonReader& reader, bool& truth) {
  const std::string_view token = TokenAt(reader);
  if (token != "true" && token != "false" && token != "null") return NotAValue(reader);
  truth = token == "true";
  reader.at += token.size();
  return std::nullopt;
}

std::optional<JsonFault> SkipValue(JsonReader& reader) {
  JsonType type = JsonType::kNull;
  if (auto fault = LookAtValue(reader, type)) return fault;
  switch (type) {
    case JsonType::kString: {
      std::string text;
      return ReadString(reader, text);
    }
    case JsonType::kNumber: {
      double value = 0;
      return ReadNumber(reader, value);
    }
    case JsonType::kBoolean:
    case JsonType::kNull: {
      bool truth = false;
      return ReadLiteral(reader, truth);
    }
    case JsonType::kObject:
    case JsonType::kList:
      break;
  }
  JsonGroup group;
  if (auto fault = OpenGroup(reader, group)) return fault;
  std::string name;
  for (bool more = true;;) {
    auto fault = type == JsonType::kObject ? NextMember(reader, group, name, more)
                                           : NextItem(reader, group, more);
    if (fault) return fault;
    if (!more) return std::nullopt;
    if (auto inner = SkipValue(reader)) return inner;
  }
}

std::optional<JsonFault> OpenGroup(JsonReader& reader, JsonGroup& group) {
  if (reader.depth == kJsonMostDepth) {
    return JsonFault{reader.at, "not JSON: lists and objects nest more than " +
                                    std::to_string(kJsonMostDepth) + " deep"};
  }
  group.outer = reader.innermost;
  group.first = true;
  reader.innermost = reader.at;
  ++reader.depth;
  ++reader.at;
  return std::nullopt;
}

std::optional<JsonFault> NextMember(JsonReader& reader, JsonGroup& group, std::string& name,
                                    bool& more) {
  if (AtLineEnd(reader)) return NeverClosed(reader);
  const std::string_view line = reader.line;
  if (line[reader.at] == '}') {
    Close(reader, group);
    more = false;
    return std::nullopt;
  }
  if (!group.first) {
    if (line[reader.at] != ',') return JsonFault{reader.at, "not JSON: ',' or '}' must come here"};
    ++reader.at;
    if (AtLineEnd(reader)) return NeverClosed(reader);
  }
  group.first = false;
  if (line[reader.at] != '"') {
    return JsonFault{reader.at, "not JSON: a member's name, in double quotes, must come here"};
  }
  if (auto fault = ReadString(reader, name)) return fault;
  if (AtLineEnd(reader)) return NeverClosed(reader);
  if (line[reader.at] != ':') {
    return JsonFault{reader.at, "not JSON: ':' must follow a member's name"};
  }
  ++reader.at;
  more = true;
  return std::nullopt;
}

std::optional<JsonFault> NextItem(JsonReader& reader, JsonGroup& group, bool& more) {
  if (AtLineEnd(reader)) return NeverClosed(reader);
  const char c = reader.line[reader.at];
  if (c == ']') {
    Close(reader, group);
    more = false;
    return std::nullopt;
  }
  if (!group.first) {
    if (c != ',') return JsonFault{reader.at, "not JSON: ',' or ']' must come here"};
    ++reader.at;
  }
  group.first = false;
  more = true;
  return std::nullopt;
}
