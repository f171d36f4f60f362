// One line of the JSON Lines that --import reads: a card, {"title":"...","lines":[...]},
// as --export writes it, or an entry, {"title":"...","rating":"...","lines":[...]}, as
// --json writes it. The JSON is read by JsonReader; this file turns what it reads into
// code page 437 texts and says where in the line anything it refuses stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_reader.h"
#include "common/text.h"

enum class RecordShape {
  kCard,   // no "rating": the lines are the card's, written as they stand
  kEntry,  // a "rating": the lines are one block of a card
};

// What one line holds, its texts in code page 437, glyph for glyph.
struct ImportRecord {
  RecordShape shape = RecordShape::kCard;
  Text title;
  std::optional<std::int64_t> card;    // "card", where given
  Text rating;                         // an entry's "rating"
  Text lines;                          // every line of "lines", one after another
  std::vector<std::size_t> line_ends;  // where line k (from 0) ends in `lines`
  // Where each text's JSON string begins in the line (the offset of its opening quote),
  // for messages about it.
  std::size_t title_at = 0;
  std::size_t rating_at = 0;
  std::vector<std::size_t> line_at;

  std::size_t LineCount() const { return line_ends.size(); }
  std::string_view Line(std::size_t k) const;
};

// A line refused: where (a byte offset in the line) and why.
using RecordError = JsonFault;

// What the reading keeps from line to line: the buffer strings are decoded into.
struct RecordParser {
  std::string decoded;
};

// Reads one JSON line into `record` (emptied first, its storage kept). Refuses a line that is not
// JSON, not an object, or not one of the two shapes ("title" and "lines" must be there, as a string
// and a list of strings; "rating" a string, "card" a card number; each at most once;
// other members are read and left), and a text with a character that no code page 437
// code shows, naming it.
std::optional<RecordError> ReadImportRecord(RecordParser& parser, std::string_view line,
                                            ImportRecord& record);

// Where the character `index` (counted from 0) of the JSON string that begins at
// `string_at` stands in the line, as a byte offset: escapes count as the one character
// they stand for.
std::size_t OffsetOfCharacter(std::string_view line, std::size_t string_at, std::size_t index);

// The column of a byte offset in a line of UTF-8: characters counted from 1.
std::int64_t ColumnOf(std::string_view line, std::size_t offset);

// A character as messages show it: "'’' (U+2019)", or "U+0009" for one with no glyph.
std::string ShownCharacter(char32_t character);

// What a message calls a text of a record: "the title", "the rating", or "line 3" of
// "lines".
struct Subject {
  std::string_view name;  // empty for a line
  std::size_t line = 0;   // counted from 0
};

std::string Named(const Subject& subject);
