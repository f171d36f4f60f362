/*
 * Checks the one-line diagnosis of a failed read against its exact text. Each row pairs a failure
 * with the line ends found in the file and the folder as the user gave it, and DiagnoseFailure
 * must join them into place, message and cause. Shape builds the line-end counts, so no row needs
 * a real file.
 */
#include "app/failure_diagnosis.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

CardFileShape Shape(std::int64_t crlf, std::int64_t lf_only, std::int64_t first_lf = 1) {
  CardFileShape shape;
  shape.readable = true;
  shape.crlf_ends = {crlf, crlf > 0 ? 1 : 0};
  shape.lf_only_ends = {lf_only, lf_only > 0 ? first_lf : 0};
  return shape;
}

TEST(FailureDiagnosisTest, NamesThePlaceTheCauseAndTheFix) {
  struct Case {
    CardFailure failure;
    CardFileShape shape;
    std::string directory;
    std::string diagnosis;
  };
  // Failures are filled in by position: message, address, file, line, what was expected, then the
  // errno and the changed-file flag. A field put in between would shift the values after it. The
  // errno rows expect the C library's own wording with its first letter in lower case.
  const std::vector<Case> cases = {
      {{kInputPastEndOfFile, {1, 0x20}, "card.ovv", 4, "the title of card 4"},
       Shape(0, 3),
       ".",
       "card.ovv:4: Input past end of file (the file has LF line ends; card files need CR LF, "
       "e.g. unix2dos card.ovv)"},
      {{kInputPastEndOfFile, {1, 0x20}, "cardra.001", 9, "line 2 of card 3"},
       Shape(7, 2, 5),
       "cards",
       "cards/cardra.001:9: Input past end of file (2 of the file's 9 line ends are LF only, "
       "the first on line 5; card files need CR LF, e.g. unix2dos cards/cardra.001)"},
      {{kInputPastEndOfFile, {1, 0x20}, "cardra.001", 9, "line 2 of card 3"},
       Shape(8, 0),
       "",
       "cardra.001:9: Input past end of file (the file ends where line 2 of card 3 should be)"},
      {{kFileNotFound, {1, 0x10}, "cardra.002", 0, {}},
       {},
       "/tmp/x/",
       "/tmp/x/cardra.002: File not found (no file of that name, in any letter case)"},
      {{kPathFileAccessError, {1, 0x11}, "card.inf", 0, {}},
       {},
       ".",
       "card.inf: Path/File access error (not a regular file)"},
      {{kPathFileAccessError, {1, 0x11}, "card.ovv", 0, {}, EACCES},
       {},
       ".",
       "card.ovv: Path/File access error (permission denied)"},
      // A failed system call is the cause, even in a file with LF line ends.
      {{kPathFileAccessError, {1, 0x11}, "cardra.002", 0, {}, EMFILE},
       Shape(0, 3),
       ".",
       "cardra.002: Path/File access error (too many open files)"},
      {{kPathFileAccessError, {1, 0x12}, "cardra.001", 7, {}, EIO},
       Shape(9, 0),
       ".",
       "cardra.001:7: Path/File access error (input/output error)"},
      {{kPathFileAccessError, {1, 0x13}, "cardra.003", 0, {}, 0, true},
       Shape(0, 3),
       ".",
       "cardra.003: Path/File access error (the file changed since it was first read)"},
      {{kOutOfMemory, {1, 0x53}, "card.ovv", 3, {}, ENOMEM},
       Shape(9, 0),
       ".",
       "card.ovv:3: Out of memory (cannot allocate memory)"},
      {{kSubscriptOutOfRange, {1, 0x40}, "card.inf", 1, "a number of cards of 0 or more"},
       Shape(1, 0),
       ".",
       "card.inf:1: Subscript out of range (expected a number of cards of 0 or more)"},
      {{kOutOfMemory, {1, 0x51}, "cardra.001", 70000, "card 2 within 16 MiB of memory"},
       Shape(70000, 0),
       ".",
       "cardra.001:70000: Out of memory (expected card 2 within 16 MiB of memory)"},
      // Nothing more to say: the message alone.
      {{kInputPastEndOfFile, {1, 0x20}, "card.inf", 1, {}},
       Shape(0, 0),
       ".",
       "card.inf:1: Input past end of file"},
      // A folder named with control characters cannot act on the terminal.
      {{kFileNotFound, {1, 0x10}, "card.inf", 0, {}},
       {},
       "a\x1b]0;x\x07",
       "a\\x1b]0;x\\x07/card.inf: File not found (no file of that name, in any letter case)"},
  };
  // EXPECT_EQ lets the later rows run after a mismatch, and the printed diagnosis tells which row
  // it was.
  for (const Case& test : cases) {
    EXPECT_EQ(DiagnoseFailure(test.failure, test.shape, test.directory), test.diagnosis);
  }
}

}  // namespace
