/*
 * Feeds single lines to ReadImportRecord and checks both ways it can end: a record whose texts are
 * code page 437 bytes, or an error with a place and a message. Both tests keep one RecordParser
 * and one ImportRecord for all their lines, so anything left over from an earlier line can spoil a
 * later check. A refusal carries a byte offset, which ColumnOf turns into the column the table
 * expects.
 */
#include "app/import_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads one line as the import does, from a copy of it alone in its own memory, so that
// a read past its end is the sanitizer's to find.
std::optional<RecordError> Read(RecordParser& parser, const std::string& line,
                                ImportRecord& record) {
  // A std::string has a NUL after its text, so a read one byte too far would go unnoticed there;
  // the vector has no terminator. It is gone once Read returns, so nothing the tests look at in
  // the record may point into it.
  const std::vector<char> copy(line.begin(), line.end());
  return ReadImportRecord(parser, std::string_view(copy.data(), copy.size()), record);
}

TEST(ImportRecordTest, ReadsCardsAndEntriesAsCodePage437) {
  RecordParser parser;
  ImportRecord record;
  ASSERT_FALSE(Read(parser,
                    R"({"card":7,"title":"Caf\u00e9 \"Ropeworks\"","lines":["2","a\\b","","╔═╗"]})",
                    record));
  EXPECT_EQ(record.shape, RecordShape::kCard);
  EXPECT_EQ(record.card, 7);
  EXPECT_EQ(record.title, "Caf\x82 \"Ropeworks\"");
  ASSERT_EQ(record.LineCount(), 4u);
  EXPECT_EQ(record.Line(0), "2");
  EXPECT_EQ(record.Line(1), "a\\b");
  // An empty string still counts as a line, hence the count of 4.
  EXPECT_EQ(record.Line(2), "");
  EXPECT_EQ(record.Line(3), "\xC9\xCD\xBB");

  // An entry as --json writes it: what the import does not use is read and left.
  ASSERT_FALSE(Read(parser,
                    R"({"card":1,"title":"T","rating":"** 1/2","stars":2.5,"file":"cardra.001",)"
                    R"("line":[3,{"x":null,"y":[true,false]}],"lines":["x","Rating: ** 1/2"]})",
                    record));
  // The "rating" makes this an entry, although it has a "card" as well.
  EXPECT_EQ(record.shape, RecordShape::kEntry);
  EXPECT_EQ(record.rating, "** 1/2");
  EXPECT_EQ(record.LineCount(), 2u);
  // "line" holds two items too, so the count alone would not tell which list was read.
  EXPECT_EQ(record.Line(1), "Rating: ** 1/2");

  // The record is emptied for each line.
  ASSERT_FALSE(Read(parser, R"( {"lines":[],"title":""} )", record));
  EXPECT_EQ(record.shape, RecordShape::kCard);
  EXPECT_FALSE(record.card);
  EXPECT_EQ(record.LineCount(), 0u);
}

// Every refusal, with the column it points at (characters, from 1).
TEST(ImportRecordTest, RefusesWhatIsNotACardOrAnEntryAndSaysWhere) {
  const struct {
    std::string line;
    std::int64_t column;
    std::string message;  // or its beginning, when it ends in "..."
  } cases[] = {
      {R"({"title":"a" "lines":[]})", 14, "not JSON: ..."},
      {R"({"title":"a","lines":["x",]})", 27, "not JSON: ..."},
      {R"({"title":"a","lines":["x"],"z":tru})", 32, "not JSON: 'tru' is not a JSON value"},
      {R"({"title":"a","lines":["x"],"z":[1,{"c":nul}]})", 40,
       "not JSON: 'nul' is not a JSON value"},
      {R"({"title":"a","lines":["x"],"n":01})", 32, "not JSON: '01' is not a JSON value"},
      {R"({"title":"a","lines":[]}})", 25, "not JSON: more follows the object"},
      {R"({"title":"a\q","lines":[]})", 10, "not JSON: '\"a\\q\"' is not a JSON value"},
      {R"({"title":"abc)", 10, "not JSON: the string begun here is never closed"},
      {"{\"title\":\"a\tb\",\"lines\":[]}", 12,
       "not JSON: a control character in a string must be written as an escape, such as \\t"},
      {"{\"title\":\"caf\xe9\",\"lines\":[]}", 14,
       "not UTF-8 text: the byte 0xE9 begins no UTF-8 character"},
      {R"([{"title":"a","lines":[]}])", 1,
       "neither a card nor an entry: a JSON object is wanted, not a list"},
      {R"(  "title")", 3, "neither a card nor an entry: a JSON object is wanted, not a string"},
      {R"({"lines":[]})", 1, "neither a card nor an entry: it has no \"title\""},
      {R"({"title":"a","rating":"*"})", 1, "neither a card nor an entry: it has no \"lines\""},
      {R"({"title":1,"lines":[]})", 10, "the title is a number, not a string"},
      {R"({"title":{"a":1},"lines":[]})", 10, "the title is an object, not a string"},
      {R"({"title":["a"],"lines":[]})", 10, "the title is a list, not a string"},
      {R"({"title":true,"lines":[]})", 10, "the title is true or false, not a string"},
      {R"({"title":"a","lines":"x"})", 22, "\"lines\" is a string, not a list of strings"},
      {R"({"title":"a","lines":["x",null]})", 27, "line 2 is null, not a string"},
      {R"({"title":"a","rating":3,"lines":[]})", 23, "the rating is a number, not a string"},
      {R"({"title":"a","title":"b","lines":[]})", 22, "\"title\" is given twice"},
      {R"({"card":0,"title":"a","lines":[]})", 9, "\"card\" is '0', not a card number (1, 2, ...)"},
      {R"({"card":"1","title":"a","lines":[]})", 9, "\"card\" is '\"1\"', not a card number..."},
      {R"({"card":1.5,"title":"a","lines":[]})", 9, "\"card\" is '1.5', not a card number..."},
      // Characters code page 437 lacks, at their own column, escapes counting as one.
      {R"({"title":"it’s","lines":[]})", 13,
       "the title holds '’' (U+2019), which code page 437 lacks; write ' instead"},
      {R"({"title":"é–","lines":[]})", 12,
       "the title holds '–' (U+2013), which code page 437 lacks; write - instead"},
      {R"({"title":"a","lines":["ok","\u00e9\u201cq\u201d"]})", 35,
       "line 2 holds '“' (U+201C), which code page 437 lacks; write \" instead"},
      {R"({"title":"a","lines":["x\ty"]})", 25,
       "line 1 holds U+0009, which code page 437 lacks; write a blank instead"},
      {R"({"title":"a","lines":["\ud83d\ude00!"]})", 24,
       "line 1 holds '😀' (U+1F600), which code page 437 lacks"},
      {R"({"title":"\u0000","lines":[]})", 11, "the title holds U+0000, which code page 437 lacks"},
      {R"({"title":"x","rating":"★","lines":[]})", 24,
       "the rating holds '★' (U+2605), which code page 437 lacks"},
  };
  // Shared by all cases, so a refusal must leave the parser fit to read the next line.
  RecordParser parser;
  ImportRecord record;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto error = Read(parser, c.line, record);
    // Ends the test when a line is taken, since the checks below dereference the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(ColumnOf(c.line, error->at), c.column);
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(error->message.starts_with(c.message.substr(0, c.message.size() - 3)))
          << error->message;
    } else {
      EXPECT_EQ(error->message, c.message);
    }
  }
}

}  // namespace
