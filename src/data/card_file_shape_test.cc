/*
 * Checks the raw pass over a card file, and its counterpart for a single line of text, against
 * bytes written out by hand. A case goes to a file in the fixture's directory, is scanned, and has
 * its four findings compared as short strings. Further tests cover how the file is found, what an
 * unreadable one gives, and how the scan takes system calls that fail. The last test holds
 * FirstUtf8Sequence and ScanCardFileShape to the same answer, since both rest on the same sequence
 * rules.
 */
#include "data/card_file_shape.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "card_test_support.h"
#include "common/text.h"
#include "data/card_file.h"
#include "data/scripted_system_calls.h"

namespace {

using CardFileShapeTest = CardDirectoryTest;

std::string Findings(const LineFinding& finding) {
  return std::to_string(finding.count) + "@" + std::to_string(finding.first_line);
}

TEST_F(CardFileShapeTest, CountsLineEndsCutLinesAndUtf8AsTheReaderNumbersLines) {
  const std::string long_line(kMaxTextLength + 1, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::string crlf, lf_only, cut, utf8;  // count@first line
  };
  // The second long line has no line end and still counts as cut, because the note is made when
  // the length passes the limit. The Ctrl-Z case splits its literal since a hex escape takes every
  // hex digit after it, and B is one.
  const std::vector<Case> cases = {
      {"CR LF", "3\r\nA\r\nB\r\n", "3@1", "0@0", "0@0", "0@0"},
      {"LF only", "3\nA\nB\n", "0@0", "3@1", "0@0", "0@0"},
      {"mixed", "3\r\nA\nB\r\nC\n", "2@1", "2@2", "0@0", "0@0"},
      {"lone CR is a line end", "A\rB\nC\r\n", "1@3", "1@2", "0@0", "0@0"},
      {"no line end at the end", "A\r\nB", "1@1", "0@0", "0@0", "0@0"},
      {"cut line", "A\r\n" + long_line + "\r\n" + long_line, "2@1", "0@0", "2@2", "0@0"},
      {"exactly the longest line", std::string(kMaxTextLength, 'y') + "\r\n", "1@1", "0@0", "0@0",
       "0@0"},
      {"NULs are not kept, so not counted",
       std::string(kMaxTextLength, 'y') + std::string(5, '\0') + "\r\n", "1@1", "0@0", "0@0",
       "0@0"},
      {"UTF-8", "caf\xc3\xa9\r\n\xe2\x94\x80\xf0\x9f\x98\x80\r\n", "2@1", "0@0", "0@0", "3@1"},
      {"code page 437 high bytes", "caf\x82\r\n\xc4\xc4\xc4\xcd\r\n\xc3\xc4\r\n", "3@1", "0@0",
       "0@0", "0@0"},
      {"overlong and surrogate forms are not UTF-8", "\xc0\xaf \xe0\x80\xaf \xed\xa0\x80\r\n",
       "1@1", "0@0", "0@0", "0@0"},
      {"a sequence cut by a line end", "\xe2\x94\r\n\x80\r\n", "2@1", "0@0", "0@0", "0@0"},
      {"Ctrl-Z ends the file",
       "A\r\n\x1a"
       "B\nC\n\xc3\xa9",
       "1@1", "0@0", "0@0", "0@0"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WriteFile("cardra.001", test.bytes);
    const CardFileShape shape = ScanCardFileShape(Directory(), "cardra.001");
    // Stopping at a Ctrl-Z or ending without a line end still leaves the shape readable; only a
    // failed open, read or allocation does not.
    EXPECT_TRUE(shape.readable);
    EXPECT_EQ(Findings(shape.crlf_ends), test.crlf);
    EXPECT_EQ(Findings(shape.lf_only_ends), test.lf_only);
    EXPECT_EQ(Findings(shape.cut_lines), test.cut);
    EXPECT_EQ(Findings(shape.utf8), test.utf8);
  }
}

TEST_F(CardFileShapeTest, FindsNamesInAnyCaseAndTellsWhenAFileCannotBeRead) {
  WriteFile("CARD.OVV", "A\nB\n");
  EXPECT_TRUE(ScanCardFileShape(Directory(), "card.ovv").readable);
  EXPECT_EQ(ScanCardFileShape(Directory(), "card.ovv").lf_only_ends.count, 2);
  EXPECT_FALSE(ScanCardFileShape(Directory(), "card.inf").readable);
  // A directory bearing a card file's name exists but cannot be read as one, so it gives the same
  // unreadable shape as the absent card.inf above.
  std::filesystem::create_directory(Path("cardra.001"));
  EXPECT_FALSE(ScanCardFileShape(Directory(), "cardra.001").readable);
}

TEST_F(CardFileShapeTest, ReadsOnAfterASignalAndTellsNothingAfterAFailedCall) {
  // Three blocks' worth of LF-only lines.
  std::string lines;
  while (lines.size() < 3 * kCardFileBlockSize) lines += "Aldo Vance vs. Pim Kestrel\n";
  WriteFile("card.ovv", lines);
  // With no failure scripted, this scan supplies the counts to compare with and the number of
  // calls to fail one by one below.
  ScriptSystemCallFailure(0, 0);
  const CardFileShape whole = ScanCardFileShape(Directory(), "card.ovv");
  ASSERT_TRUE(whole.readable);
  const std::int64_t calls = SystemCallsMade();
  // Three full blocks take at least three reads, and one more read returns 0 for the end.
  ASSERT_GE(calls, 4);
  for (std::int64_t call = 1; call <= calls; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    // An interrupted call must be repeated without losing or doubling a block, so the LF count has
    // to equal that of the undisturbed scan.
    ScriptSystemCallFailure(call, EINTR);
    const CardFileShape interrupted = ScanCardFileShape(Directory(), "card.ovv");
    EXPECT_TRUE(interrupted.readable);
    EXPECT_EQ(Findings(interrupted.lf_only_ends), Findings(whole.lf_only_ends));
    // EIO is not retried: even when the last read fails, the counts gathered so far are dropped
    // and the shape is unreadable.
    ScriptSystemCallFailure(call, EIO);
    EXPECT_FALSE(ScanCardFileShape(Directory(), "card.ovv").readable);
  }
  ScriptSystemCallFailure(0, 0);
}

}  // namespace

namespace {

using FirstUtf8SequenceTest = CardDirectoryTest;

// What a line's text holds that the pass over a file counts as UTF-8, and where it
// begins: the same sequences, so that a writer can keep them out of card files.
TEST_F(FirstUtf8SequenceTest, FindsWhatThePassCountsAsUtf8) {
  // In "\xC7\xC7\xA3" the first C7 waits for a continuation, the second is none and starts over at
  // index 1, and A3 completes it, hence 1.
  const struct {
    std::string text;
    std::optional<std::size_t> first;
  } cases[] = {
      {"plain text", std::nullopt},
      {"Caf\x82 M\x81ller \xC9\xCD", std::nullopt},  // accents after letters, boxes
      {"\xC9\xCD\xBB", 1},                           // but "═╗" is the UTF-8 of U+037B
      {"Caf\xC3\xA9", 3},                            // "é" in UTF-8
      {"x \xE2\x94\x80", 2},                         // a box line in UTF-8
      {"\xE2\x94", std::nullopt},                    // cut short
      {"\xC0\xAF \xED\xA0\x80", std::nullopt},       // overlong, surrogate
      {"\xC7\xC7\xA3", 1},                           // the second lead begins it
      {"\xF0\x9F\x98\x80!", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstUtf8Sequence(c.text), c.first);
    WriteFile("line", c.text + "\r\n");
    // The added CR LF can neither complete nor begin a sequence, so the file scan must find one
    // exactly when the line's text holds one.
    EXPECT_EQ(ScanCardFileShape(Directory(), "line").utf8.count > 0, c.first.has_value());
  }
}

}  // namespace
