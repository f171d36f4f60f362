/*
 * Checks the reader of card files byte by byte: how text lines and number fields end, which bytes
 * are dropped or kept, and what is reported at the end of the file or on a failed open. Most tests
 * write a small file, open it, and draw on it with ReadTextLine, ReadNumberField or
 * TakeBlockLines, which share one position in the CardFile and so can be mixed freely. The read
 * functions return an optional failure, so ASSERT_FALSE around a call means that it succeeded.
 * Later tests look at what the CardFile records on the way: names, notes and the physical line
 * number.
 */
#include "data/card_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_test_support.h"

namespace {

using namespace std::string_literals;
class CardFileTest : public CardDirectoryTest {
 protected:
  // EXPECT does not stop the test, so a failed open is recorded and an empty CardFile returned,
  // rather than std::get throwing on the wrong alternative.
  CardFile Open(const std::string& name) const {
    auto opened = OpenCardFile(Directory(), name);
    EXPECT_TRUE(std::holds_alternative<CardFile>(opened));
    return std::holds_alternative<CardFile>(opened) ? std::move(std::get<CardFile>(opened))
                                                    : CardFile();
  }
};

// One file and the reads made on it in turn. A failure ends the reads, so a "fatal:" entry can
// only be the last one expected.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::string reads;  // one letter a read: L for ReadTextLine, N for ReadNumberField
  std::vector<std::string> expected;  // texts, numbers as %g, or "fatal: <message>"
};

// Six significant digits hide the rounding of a float: 2.6f is about 2.5999999 as a double but
// prints as 2.6, and whole numbers print without a point.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

TEST_F(CardFileTest, ReadsLinesAndNumbersByteForByte) {
  using std::string;
  // A CR ends a line unless an LF stands before it, NULs between them aside: in "\n\r\rz" the
  // first CR is text and the second ends the line. A number field drops LFs, so "1\n2" is 12, and
  // it also consumes the blanks after the number and then one comma or line end, so "3  ,rest"
  // leaves "rest". Texts with NULs need a length or the s suffix, or they would stop at the first
  // NUL. "\0" and "45" are separate literals because \045 would be a single octal escape.
  const ReadCase cases[] = {
      {"CRLF lines", "one\r\ntwo\r\n", "LL", {"one", "two"}},
      {"CR alone ends a line", "one\rtwo\r", "LL", {"one", "two"}},
      {"lone LFs stay in the text", "a\nb\nc\r\n", "L", {"a\nb\nc"}},
      {"CR after LF is text", "a\n\rb\rc", "LL", {"a\n\rb", "c"}},
      {"CR after a run of LFs is text", "a\n\n\rb\r", "L", {"a\n\n\rb"}},
      {"CR CR gives an empty line", "a\r\rb", "LLL", {"a", "", "b"}},
      {"NUL bytes are dropped", string("a\0b\r\n", 5), "L", {"ab"}},
      {"control bytes inside long runs",
       "abcdefgh\tijklmnop\x1bqrstuvwxyz0123\0"
       "45\r\n"s,
       "L",
       {"abcdefgh\tijklmnop\x1bqrstuvwxyz012345"}},
      {"Ctrl-Z ends the file",
       "a\r\nb\x1A"
       "c\r\n",
       "LL",
       {"a", "b"}},
      {"Ctrl-Z at a line start",
       "a\r\n\x1A"
       "b\r\n",
       "LL",
       {"a", "fatal: Input past end of file"}},
      {"last line without a line end", "a\r\nlast", "LL", {"a", "last"}},
      {"nothing after the end, from the block either",
       "7\r\nlast",
       "NLL",
       {"7", "last", "fatal: Input past end of file"}},
      {"empty file", "", "L", {"fatal: Input past end of file"}},
      {"commas, quotes and blanks stay", "  \"a, b\" \r\n", "L", {"  \"a, b\" "}},
      {"count then CRLF", "12\r\nx\r\n", "NL", {"12", "x"}},
      {"blanks after a count are consumed", "3   \r\nx\r\n", "NL", {"3", "x"}},
      {"comma after a count", "3,rest\r\n", "NL", {"3", "rest"}},
      {"blank then comma", "3  ,rest\r\n", "NL", {"3", "rest"}},
      {"blank then words", "4 words\r\nx\r\n", "NLL", {"4", "words", "x"}},
      {"leading blanks skipped", "   7\r\n", "N", {"7"}},
      {"not a number", "abc\r\n", "N", {"0"}},
      {"empty count line", "\r\nx\r\n", "NL", {"0", "x"}},
      {"LF inside a field", "1\n2\r\n", "N", {"12"}},
      {"CR after LF inside a field", "1\n\r2\r\n", "N", {"12"}},
      {"count without a line end", "5", "N", {"5"}},
      {"only blanks before the end", "   ", "N", {"fatal: Input past end of file"}},
      {"fraction", "2.6\r\n", "N", {"2.6"}},
      {"negative", "-1\r\n", "N", {"-1"}},
      {"hexadecimal", "&H1E\r\n", "N", {"30"}},
      {"two numbers on a line", "1,2\r\n", "NN", {"1", "2"}},
      // Unusual bytes are taken in runs of up to 64, so runs that cross those.
      {"NUL runs of every length",
       string(200, '\0') + "a" + string(63, '\0') + "b" + string(65, '\0') + "c\r\n",
       "L",
       {"abc"}},
      {"a CR after LFs and NULs is text", string("a\n\0\0\rb\r", 7), "L", {"a\n\rb"}},
      {"a NUL between CR and LF", string("a\r\0\nb\r\n", 7), "LL", {"a", "\nb"}},
      {"a run of LFs", string(100, '\n') + "x\r\n", "L", {string(100, '\n') + "x"}},
      {"CR CR after an LF", "\n\r\rz\r\n", "LL", {"\n\r", "z"}},
      {"a line of NULs before Ctrl-Z",
       string(100, '\0') + "\x1a" + "b",
       "LL",
       {"", "fatal: Input past end of file"}},
      {"blanks across chunks",
       string(100, ' ') + "12" + string(70, ' ') + ",x\r\n",
       "NL",
       {"12", "x"}},
      {"a field of NULs", string(100, '\0') + "5\r\n7\r\n", "NN", {"0", "7"}},
      {"LF runs inside a field", "1" + string(80, '\n') + "\r2\r\n", "N", {"12"}},
  };
  // Each case is read two ways: by the careful rules alone, and with every line offered
  // to the block reader first, as the card reader does.
  enum class Way { kCareful, kBlockFirst };
  for (const Way way : {Way::kCareful, Way::kBlockFirst}) {
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(static_cast<int>(way)));
      // Reading uses the file up, so each way writes and opens it afresh.
      WriteFile("card.ovv", c.bytes);
      CardFile file = Open("card.ovv");
      std::vector<std::string> got;
      for (char read : c.reads) {
        std::string line;
        float value = 0;
        std::vector<std::string_view> taken;
        std::optional<CardFailure> failure;
        // Number fields have no block form and are read the same in both ways. What follows one,
        // such as "x" after "12\r\n", must then be found by either line reader from where the
        // field stopped.
        if (read == 'N') {
          failure = ReadNumberField(file, value);
        } else if (way != Way::kCareful && TakeBlockLines(file, 1, taken) == 1) {
          // The block reader hands out views, which own no bytes, so the line is copied before the
          // next read.
          line = taken[0];
        } else {
          // Also reached when the block reader declines a line, which must leave the position
          // where it was, or the text read here would lack its start.
          failure = ReadTextLine(file, line);
        }
        if (failure) {
          got.push_back("fatal: " + std::string(failure->message));
          break;
        }
        got.push_back(read == 'L' ? line : Number(value));
      }
      EXPECT_EQ(got, c.expected);
    }
  }
}

// The limit applies to the bytes taken from the file, not to the whole string, so the 11 bytes
// already in the line come on top of it. The other 267233 of the 300000 are skipped up to the line
// end; otherwise they would turn up as the next line.
TEST_F(CardFileTest, KeepsTheFirst32767BytesOfALongLine) {
  WriteFile("card.ovv", std::string(300000, 'x') + "\r\nnext\r\n");
  CardFile file = Open("card.ovv");
  std::string line = "kept before";
  ASSERT_FALSE(AppendTextLine(file, line));
  EXPECT_EQ(line, "kept before" + std::string(kMaxTextLength, 'x'));
  // Unlike AppendTextLine, this replaces what the string held.
  ASSERT_FALSE(ReadTextLine(file, line));
  EXPECT_EQ(line, "next");
}

// A small file is read into a buffer of about its size: one that grows after it was
// opened must still be read to its new end, through reads of whole blocks.
TEST_F(CardFileTest, ReadsAFileThatGrewAfterItWasOpened) {
  WriteFile("card.ovv", "first\r\n");
  // Opened while the file holds only 7 bytes, before the rest is appended.
  CardFile file = Open("card.ovv");
  std::string more;
  for (int i = 0; i < 40000; ++i) more += "line " + std::to_string(i) + "\r\n";
  // The temporary stream is flushed and closed at the end of this statement, so all 468890 added
  // bytes are in the file before the first read.
  std::ofstream(Path("card.ovv"), std::ios::binary | std::ios::app) << more;
  std::string line;
  ASSERT_FALSE(ReadTextLine(file, line));
  EXPECT_EQ(line, "first");
  std::vector<std::string_view> views;
  for (int i = 0; i < 40000; ++i) {
    views.clear();
    // Lines that the block reader does not take go to ReadTextLine, so a line must come out whole
    // and in order whichever of the two reads it.
    if (TakeBlockLines(file, 1, views) == 1) {
      line = views.front();
    } else {
      ASSERT_FALSE(ReadTextLine(file, line));
    }
    ASSERT_EQ(line, "line " + std::to_string(i));
  }
  // True means a failure: after the last added line the file is at its end.
  EXPECT_TRUE(ReadTextLine(file, line));
}

TEST_F(CardFileTest, FindsAFileWhoseNameDiffersInCase) {
  WriteFile("CARD.INF", "3\r\n");
  CardFile file = Open("card.inf");
  float value = 0;
  ASSERT_FALSE(ReadNumberField(file, value));
  EXPECT_EQ(value, 3.0f);
  // The name asked for is kept apart from the name found in the folder; when both agree, as for
  // card.ovv below, they are equal.
  EXPECT_EQ(file.name, "card.inf");
  EXPECT_EQ(file.folder_name, "CARD.INF");
  WriteFile("card.ovv", "a\r\n");
  EXPECT_EQ(Open("card.ovv").folder_name, "card.ovv");
}

// The reading rules note the first line they read otherwise than its file writes it: one
// ended by an LF without a CR (the LF is taken as text), and one cut at kMaxTextLength.
TEST_F(CardFileTest, NotesTheFirstLineEndedByLfAndTheFirstCutLine) {
  const std::string longest(kMaxTextLength, 'x');
  const struct {
    const char* name;
    std::string bytes;
    const char* reads;  // L for ReadTextLine, N for ReadNumberField
    std::int64_t lf_line_end;
    std::int64_t cut_line;
  } cases[] = {
      {"CR LF and CR ends only", "a\r\nb\rc\r\n", "LLL", 0, 0},
      {"an LF inside a line", "a\r\nb\nc\r\nd\ne\r\n", "LLL", 2, 0},
      {"LFs only", "a\nb\nc\n", "L", 1, 0},
      {"an LF after LFs and a CR", "a\r\n\r\nb\n\n\nc\r\n", "LLL", 3, 0},
      {"an LF inside a long run",
       std::string(100, 'a') + "\r\n" + std::string(70, 'b') + "\n" + std::string(70, 'c') + "\r\n",
       "LL", 2, 0},
      {"an LF in a number field", "1\r\n2\n3\r\n", "NN", 2, 0},
      {"a line of the longest length is whole", longest + "\r\n" + longest + "x\r\n", "LL", 0, 2},
      {"a cut line taken in runs", "a\r\n" + longest + "\nmore\r\n", "LL", 2, 2},
      {"a cut number field", "1\r\n" + longest + "9\r\n", "NN", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("card.ovv", c.bytes);
    CardFile file = Open("card.ovv");
    for (const char* read = c.reads; *read != 0; ++read) {
      std::string line;
      float value = 0;
      ASSERT_FALSE(*read == 'L' ? ReadTextLine(file, line) : ReadNumberField(file, value));
    }
    EXPECT_EQ(file.notes.lf_line_end, c.lf_line_end);
    EXPECT_EQ(file.notes.cut_line, c.cut_line);
  }
}

TEST_F(CardFileTest, CountsPhysicalLinesForTheDiagnosis) {
  WriteFile("card.ovv", "a\r\nb\nc\rd\r\n");
  CardFile file = Open("card.ovv");
  std::string line;
  ASSERT_FALSE(ReadTextLine(file, line));
  // The number is that of the line about to be read: the CR LF after "a" has moved it from 1 to 2.
  EXPECT_EQ(file.line_number, 2);
  ASSERT_FALSE(ReadTextLine(file, line));  // "b\nc" is one line by the reader's rules
  // Both the LF kept as text and the CR that ends the line count, taking it from 2 to 4.
  EXPECT_EQ(file.line_number, 4);
  ASSERT_FALSE(ReadTextLine(file, line));
  const auto failure = ReadTextLine(file, line);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->file, "card.ovv");
  EXPECT_EQ(failure->line, 5);

  // Inside a line taken in runs: LFs, a CR that is text and a CR LF after it.
  WriteFile("card.inf", std::string("x\0\n\n\r\n\0y\r7", 11));
  CardFile runs = Open("card.inf");
  ASSERT_FALSE(ReadTextLine(runs, line));
  EXPECT_EQ(line, "x\n\n\r\ny");
  EXPECT_EQ(runs.line_number, 5);
}

TEST_F(CardFileTest, RewindReadsTheFileAgain) {
  WriteFile("card.ovv", "one\r\ntwo\r\n");
  CardFile file = Open("card.ovv");
  std::string line;
  ASSERT_FALSE(ReadTextLine(file, line));
  ASSERT_FALSE(ReadTextLine(file, line));
  ASSERT_FALSE(RewindCardFile(file));
  ASSERT_FALSE(ReadTextLine(file, line));
  EXPECT_EQ(line, "one");
  // The count starts over with the file: without that, the two lines read before the rewind would
  // make this 4.
  EXPECT_EQ(file.line_number, 2);
}

TEST_F(CardFileTest, OpenFailuresAreReportedWithoutReading) {
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink(Path("nowhere"), Path("dangling"));
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does, so a plain blocking open would hang the test.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"missing", "File not found"},
               {"dangling", "File not found"},
               {"folder", "Path/File access error"},
               {"fifo", "Path/File access error"},  // must not wait for a writer
               {"/dev/null", "Path/File access error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The device lies outside the fixture's directory, so it is opened as "dev/null" in "/", the
    // pointer stepping over the leading slash.
    const std::string directory = c.name[0] == '/' ? "/" : Directory();
    auto opened = OpenCardFile(directory, c.name[0] == '/' ? c.name + 1 : c.name);
    ASSERT_TRUE(std::holds_alternative<CardFailure>(opened));
    EXPECT_EQ(std::get<CardFailure>(opened).message, c.message);
  }
}

}  // namespace
