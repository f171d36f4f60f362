// The JSON of one line, read value by value in order, as --import reads its records: what
// each value is and where it begins, strings decoded to UTF-8, numbers read, and what is
// not JSON refused with the byte offset of the fault and a sentence that says what is
// wrong. No tree is built: the reader walks the line once, and the caller says what it
// wants of each value as it comes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A line refused: where (a byte offset in the line) and why.
struct JsonFault {
  std::size_t at = 0;
  std::string message;
};

enum class JsonType { kObject, kList, kString, kNumber, kBoolean, kNull };

// What a message calls a value of the type: "a list", "an object", "a string", ...
std::string_view JsonTypeName(JsonType type);

// The most lists and objects a line may hold open inside one another.
constexpr std::size_t kJsonMostDepth = 1024;

// Where the reading of a line stands.
struct JsonReader {
  std::string_view line;
  std::size_t at = 0;
  std::size_t depth = 0;                           // the lists and objects open
  std::size_t innermost = std::string_view::npos;  // where the innermost of them begins
};

// Checks the bytes of the line before any value is read, so that these faults are told
// first, wherever they stand: a byte that is not UTF-8, a control character inside a
// string, a string never closed.
std::optional<JsonFault> CheckJsonLine(std::string_view line);

// Passes over blanks (space, tab, CR, LF); whether the line ends there.
bool AtLineEnd(JsonReader& reader);

// The type of the value that begins at the reader, after any blanks, told by its first
// byte; the reader stays at that byte. Refuses a line that ends there and a byte that
// begins no value.
std::optional<JsonFault> LookAtValue(JsonReader& reader, JsonType& type);

// The value at the reader as messages quote it (QuotedToken): a string with its quotes,
// anything else up to the next blank, comma, colon, bracket or quote.
std::string_view TokenAt(const JsonReader& reader);

// A stretch of the line as a message quotes it: at most 20 bytes, cut at a character,
// in single quotes, with controls shown as "\xHH" so that none reaches the terminal.
std::string QuotedToken(std::string_view token);

// Reads the string at the reader into `text` (as UTF-8, escapes decoded) and passes it.
std::optional<JsonFault> ReadString(JsonReader& reader, std::string& text);

// Reads the number at the reader and passes it; one too large for a double is infinite.
std::optional<JsonFault> ReadNumber(JsonReader& reader, double& value);

// Reads true, false or null at the reader and passes it; `truth` is whether it is true.
std::optional<JsonFault> ReadLiteral(JsonReader& reader, bool& truth);

// Reads the value at the reader, whatever it is and whatever it holds, and passes it.
std::optional<JsonFault> SkipValue(JsonReader& reader);

// A list or an object being read.
struct JsonGroup {
  std::size_t outer = std::string_view::npos;  // the reader's innermost before it
  bool first = true;                           // whether no item has been taken yet
};

// Opens the list or object at the reader, past its bracket.
std::optional<JsonFault> OpenGroup(JsonReader& reader, JsonGroup& group);

// Takes the next member of an open object: `more` and its name in `name`, the reader at
// its value, or no more and the reader past the object's end.
std::optional<JsonFault> NextMember(JsonReader& reader, JsonGroup& group, std::string& name,
                                    bool& more);

// Takes the next item of an open list: `more`, the reader at the item, or no more and the
// reader past the list's end.
std::optional<JsonFault> NextItem(JsonReader& reader, JsonGroup& group, bool& more);
