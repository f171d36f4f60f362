#include "data/card_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/card_test_support.h"

namespace {

using namespace std::string_literals;
using CardFileTest = CardDirectoryTest;

struct ReadCase {
  const char* name;
  std::string bytes;
  std::string reads;  // one letter a read: L for ReadTextLine, N for ReadNumberField
  std::vector<std::string> expected;  // texts, numbers as %g, or "fatal: <message>"
};

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

TEST_F(CardFileTest, ReadsLinesAndNumbersByteForByte) {
  using std::string;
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
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptReset();
    WriteFile("card.ovv", c.bytes);
    OpenCardFile("card.ovv");
    std::vector<std::string> got;
    try {
      for (char read : c.reads)
        got.push_back(read == 'L' ? ReadTextLine() : Number(ReadNumberField()));
    } catch (const ScriptEnded&) {
      got.push_back("fatal: " + FatalMessage());
    }
    EXPECT_EQ(got, c.expected);
    CloseCardFile();
  }
}

TEST_F(CardFileTest, KeepsTheFirst32767BytesOfALongLine) {
  WriteFile("card.ovv", std::string(100000, 'x') + "\r\nnext\r\n");
  OpenCardFile("card.ovv");
  EXPECT_EQ(ReadTextLine(), std::string(kMaxTextLength, 'x'));
  EXPECT_EQ(ReadTextLine(), "next");
}

TEST_F(CardFileTest, FindsAFileWhoseNameDiffersInCase) {
  WriteFile("CARD.INF", "3\r\n");
  OpenCardFile("card.inf");
  EXPECT_EQ(ReadNumberField(), 3.0f);
}

TEST_F(CardFileTest, OpenFailuresEndTheProgram) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"missing", "File not found"}, {"folder", "Path/File access error"}};
  std::filesystem::create_directory("folder");
  for (const auto& c : cases) {
    ScriptReset();
    EXPECT_THROW(OpenCardFile(c.name), ScriptEnded) << c.name;
    EXPECT_EQ(FatalMessage(), c.message) << c.name;
  }
}

}  // namespace
