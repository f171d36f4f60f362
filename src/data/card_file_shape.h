// What a raw pass over a card file tells about its lines beyond what the reader keeps:
// how the lines end, which lines are too long to keep whole, and whether the text looks
// like UTF-8 rather than code page 437. For the collection check and the diagnosis of a
// failed read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How often something was found in a file, and the line it was first found on.
struct LineFinding {
  std::int64_t count = 0;
  std::int64_t first_line = 0;  // counted from 1; 0 when count is 0
};

struct CardFileShape {
  bool readable = false;     // opened and read to its end as the reader would
  LineFinding crlf_ends;     // CR LF line ends
  LineFinding lf_only_ends;  // an LF not after a CR
  LineFinding cut_lines;     // lines of more than kMaxTextLength bytes (NULs not counted)
  LineFinding utf8;          // valid UTF-8 sequences of two to four bytes
};

// Reads the file `name` of `directory` (found as OpenCardFile finds it) up to its
// physical end or its first Ctrl-Z, as the reader does. A file that cannot be opened or
// read gives an unreadable shape.
CardFileShape ScanCardFileShape(const std::string& directory, const std::string& name);

// Where the first of what the pass above counts as a UTF-8 sequence begins in one line's
// text, if it holds one: a file holding the line would be taken for UTF-8 text.
std::optional<std::size_t> FirstUtf8Sequence(std::string_view text);
