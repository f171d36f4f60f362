/*
 * Tests the JSON reader in three ways. ReadWhole puts complete lines through the byte check, the
 * skipping of one value and the check for a line end, and two tables list what must pass and what
 * must be refused. A second way walks one object call by call, so that decoded names, strings and
 * numbers can be compared, which SkipValue throws away. The last sends code page 437 text through
 * AppendJsonString, ReadString and AppendUtf8AsCp437 and expects it back.
 */
#include "app/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "report/json_string.h"

namespace {

// Reads one whole line as a value, as the import reads a record, but of any type: the
// first fault, or none.
std::optional<JsonFault> ReadWhole(const std::string& text) {
  // A copy alone in its own memory, so that a read past its end is the sanitizer's to find.
  const std::vector<char> copy(text.begin(), text.end());
  const std::string_view line(copy.data(), copy.size());
  // Runs over the whole line first, so its faults win over earlier ones: [@,"abc is refused at 3,
  // where the open string begins, not at the @ at 1.
  if (auto fault = CheckJsonLine(line)) return fault;
  // The reader starts with no group open; that is how a line of three blanks gets "the line ends
  // where a value is wanted", at 3, and not a bracket never closed.
  JsonReader reader{line};
  if (auto fault = SkipValue(reader)) return fault;
  // SkipValue stops right after one value, so [1]] gets this far and fails at 3. The word "more"
  // is this helper's own.
  if (!AtLineEnd(reader)) return JsonFault{reader.at, "more"};
  return std::nullopt;
}

TEST(JsonReaderTest, TakesEveryKindOfValue) {
  // Some of these sit on a limit. 1e400 and 1e-400 do not fit a double, but ReadNumber makes them
  // infinity and 0 and refuses neither. OpenGroup checks the depth before adding to it, so the
  // 1024th bracket opens at depth 1023 and passes. A name given twice is no fault at this level.
  const std::vector<std::string> lines = {
      R"({})",
      R"([])",
      R"( { "a" : [ 1 , -2.5e+3 , 0 , -0 , 0.125 , 1E-2 ] } )",
      R"({"a":{"b":{"c":[[],[{}],"x"]}},"d":true,"e":false,"f":null})",
      R"("text")",
      R"(12)",
      R"(true)",
      R"(null)",
      "\t[1,\r\n2]\r",
      R"({"a":1,"a":2})",
      R"(["\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00"])",
      "[\"caf\xC3\xA9 \xE2\x80\x99\"]",
      R"([1e400,-1e400,1e-400])",
      std::string(kJsonMostDepth, '[') + std::string(kJsonMostDepth, ']'),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const auto fault = ReadWhole(line);
    // The streamed part runs only when the check fails, so the fault is dereferenced only when
    // there is one.
    EXPECT_FALSE(fault) << fault->at << ": " << fault->message;
  }
}

// Each fault with where it stands and what it says (or how that begins, when it ends in
// "...").
TEST(JsonReaderTest, RefusesWhatIsNotJsonAndSaysWhere) {
  // Offsets are bytes from 0. For an unclosed group the innermost one still open is named: in
  // {"a":[1,{"b":2} the inner object has closed, which makes the list at 5 innermost again. The
  // literal with \x9B is split because the b after it would be taken as another hex digit.
  const struct {
    std::string line;
    std::size_t at;
    std::string message;
  } cases[] = {
      // Found before any value is read, wherever they stand.
      {"[1,\"a\x80\"]", 5, "not UTF-8 text: the byte 0x80 begins no UTF-8 character"},
      {"[@,\"a\xED\xA0\x80\"]", 5, "not UTF-8 text: the byte 0xED ..."},  // a surrogate
      {"[@,\"a\x01\"]", 5, "not JSON: a control character in a string must be written..."},
      {R"([@,"abc)", 3, "not JSON: the string begun here is never closed"},
      {R"(["a\"])", 1, "not JSON: the string begun here is never closed"},
      // Values.
      {R"([tru])", 1, "not JSON: 'tru' is not a JSON value"},
      {R"([nulls])", 1, "not JSON: 'nulls' is not a JSON value"},
      {R"([@])", 1, "not JSON: '@' is not a JSON value"},
      {"[\x1b[31m]", 1, "not JSON: '\\x1b' is not a JSON value"},
      {"[a\xC2\x9B"
       "b]",
       1, "not JSON: 'a\\xc2\\x9bb' is not a JSON value"},
      {R"([aaaaaaaaaaaaaaaaaaaaaaaaa])", 1,
       "not JSON: 'aaaaaaaaaaaaaaaaaaaa...' is not a JSON value"},
      {R"([01])", 1, "not JSON: '01' is not a JSON value"},
      {R"([1.])", 1, "not JSON: '1.' is not a JSON value"},
      {R"([.5])", 1, "not JSON: '.5' is not a JSON value"},
      {R"([1e])", 1, "not JSON: '1e' is not a JSON value"},
      {R"([-])", 1, "not JSON: '-' is not a JSON value"},
      {R"([+1])", 1, "not JSON: '+1' is not a JSON value"},
      {R"([1x])", 1, "not JSON: '1x' is not a JSON value"},
      {R"([0x10])", 1, "not JSON: '0x10' is not a JSON value"},
      // Strings with escapes JSON does not have, or halves of a pair.
      {R"(["a\q"])", 1, R"(not JSON: '"a\q"' is not a JSON value)"},
      {R"(["\u12G4"])", 1, R"(not JSON: '"\u12G4"' is not a JSON value)"},
      {R"(["\u12"])", 1, R"(not JSON: '"\u12"' is not a JSON value)"},
      {R"(["\ud83d"])", 1, R"(not JSON: '"\ud83d"' is not a JSON value)"},
      {R"(["\ud83d\u0041"])", 1, R"(not JSON: '"\ud83d\u0041"' is not a JSON value)"},
      {R"(["\ude00"])", 1, R"(not JSON: '"\ude00"' is not a JSON value)"},
      // Lists and objects.
      {R"(["x",])", 5, "not JSON: a value is wanted here, not ']'"},
      {R"([,1])", 1, "not JSON: a value is wanted here, not ','"},
      {R"([1 2])", 3, "not JSON: ',' or ']' must come here"},
      {R"({"a":1 "b":2})", 7, "not JSON: ',' or '}' must come here"},
      {R"({"a":1,})", 7, "not JSON: a member's name, in double quotes, must come here"},
      {R"({a:1})", 1, "not JSON: a member's name, in double quotes, must come here"},
      {R"({"a" 1})", 5, "not JSON: ':' must follow a member's name"},
      {R"({"a":})", 5, "not JSON: a value is wanted here, not '}'"},
      {R"({"a":[1,{"b":2})", 5, "not JSON: the list begun here is never closed"},
      {R"({"a":)", 0, "not JSON: the object begun here is never closed"},
      {R"(   )", 3, "not JSON: the line ends where a value is wanted"},
      {R"([1]])", 3, "more"},
      {std::string(kJsonMostDepth + 1, '['), kJsonMostDepth,
       "not JSON: lists and objects nest more than 1024 deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto fault = ReadWhole(c.line);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->at, c.at);
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(fault->message.starts_with(c.message.substr(0, c.message.size() - 3)))
          << fault->message;
    } else {
      EXPECT_EQ(fault->message, c.message);
    }
  }
}

TEST(JsonReaderTest, ReadsStringsNumbersAndNames) {
  const std::string line =
      R"({"na\u006De":"a\"b\\c\/d\u00e9\ud83d\ude00\u0000","n":-12.5e1,"big":1e400,)"
      R"("t":true,"f":false,"z":null})";
  JsonReader reader{line};
  JsonGroup object;
  ASSERT_FALSE(OpenGroup(reader, object));
  std::string name;
  bool more = false;
  // Leaves the reader just past the colon. ReadString and ReadNumber pass no blanks themselves, so
  // calling them directly works only because this line has none there; otherwise LookAtValue must
  // come first.
  ASSERT_FALSE(NextMember(reader, object, name, more));
  ASSERT_TRUE(more);
  // The escape takes four digits, 006D for m, and the e after them is a plain letter.
  EXPECT_EQ(name, "name");
  std::string text;
  ASSERT_FALSE(ReadString(reader, text));
  // The length is given because the text ends in a NUL: 7 ASCII bytes, 2 for é, 4 for the emoji
  // and the NUL make 14.
  EXPECT_EQ(text, std::string("a\"b\\c/d\xC3\xA9\xF0\x9F\x98\x80\0", 14));
  double number = 0;
  ASSERT_FALSE(NextMember(reader, object, name, more));
  ASSERT_FALSE(ReadNumber(reader, number));
  EXPECT_EQ(number, -125.0);
  ASSERT_FALSE(NextMember(reader, object, name, more));
  ASSERT_FALSE(ReadNumber(reader, number));
  EXPECT_TRUE(std::isinf(number) && number > 0);
  for (const bool expected : {true, false, false}) {
    ASSERT_FALSE(NextMember(reader, object, name, more));
    JsonType type = JsonType::kObject;
    ASSERT_FALSE(LookAtValue(reader, type));
    EXPECT_EQ(type, name == "z" ? JsonType::kNull : JsonType::kBoolean);
    // Starts as the opposite of what is expected, so the check fails if ReadLiteral does not set
    // it.
    bool truth = !expected;
    ASSERT_FALSE(ReadLiteral(reader, truth));
    EXPECT_EQ(truth, expected);
  }
  ASSERT_FALSE(NextMember(reader, object, name, more));
  EXPECT_FALSE(more);
  EXPECT_EQ(reader.depth, 0u);
  EXPECT_TRUE(AtLineEnd(reader));
}

// What the printers write reads back as it was, for every glyph of code page 437.
TEST(JsonReaderTest, ReadsBackEveryGlyphAsThePrintersWriteIt) {
  std::string all;
  // Code 0 is left out, as U+0000 has no place in the code page's text.
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  for (const std::string& text : {all, std::string("\"quoted\" \\ back"), std::string()}) {
    std::string json;
    // Must write codes 1 to 31 as something other than raw bytes, since ReadString refuses a byte
    // below 0x20.
    AppendJsonString(json, text);
    JsonReader reader{json};
    std::string read;
    ASSERT_FALSE(ReadString(reader, read));
    EXPECT_EQ(reader.at, json.size());
    std::string back;
    EXPECT_FALSE(AppendUtf8AsCp437(back, read));
    EXPECT_EQ(back, text);
  }
}

}  // namespace
