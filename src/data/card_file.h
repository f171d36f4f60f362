// One card file open for reading, and the two rules that read it.
//
// Files are code page 437 text read in large blocks. The file ends at its physical end
// or at a byte 26 (Ctrl-Z), whichever comes first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/text.h"
#include "data/card_failure.h"
#include "data/file_descriptor.h"

// How much of a file one read takes.
constexpr std::size_t kCardFileBlockSize = 128 * 1024;

// Called after every block read from a file, so that long reads stay responsive.
using ReadProgress = void (*)();

// What tells one file from another, or from itself after a change.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A read position to come back to.
struct FileSpot {
  std::int64_t offset = 0;
  std::int64_t line_number = 1;
  bool after_cr = false;
  bool ended = false;
  FileIdentity identity;
};

// What the reading rules met in a file that loses or changes what it holds: the first
// line ended by an LF without a CR (the rules take such an LF as text), and the first
// line cut at kMaxTextLength bytes; each 0 while none was met.
struct ReadNotes {
  std::int64_t lf_line_end = 0;
  std::int64_t cut_line = 0;
};

// An open card file and the read position in it. Moves, never copies; closes itself.
// A file moved from is left for assigning to only.
struct CardFile {
  FileDescriptor descriptor;
  std::string name;              // as asked for, for the diagnosis
  std::string folder_name;       // as it is in the folder: `name`, or it in other letter case
  std::int64_t line_number = 1;  // the physical line at the read position
  ReadProgress progress = nullptr;
  bool ended = true;  // physical end or Ctrl-Z reached
  bool after_cr = false;
  int read_error = 0;             // the errno of a failed read that ended the file early, or 0
  std::int64_t block_offset = 0;  // where in the file the buffer's first byte stands
  std::size_t position = 0;
  std::size_t length = 0;
  FileIdentity identity;
  std::unique_ptr<unsigned char[]> buffer;  // `capacity` bytes, or none yet
  std::size_t capacity = 0;                 // a block, or less for a file that fits in less
  ReadNotes notes;
};

// Opens the file `name` of `directory`: the exact name first, otherwise the one entry
// whose name differs only in letter case. Never blocks. A name that leads to no file
// (a dangling symbolic link included) fails with "File not found"; anything but a
// regular file (a directory, a FIFO, a device) or a file that cannot be opened fails with
// "Path/File access error", before any byte is read. A system call that fails (but for
// an interruption by a signal, after which it is made again) fails with its error kept
// in the failure: "Out of memory" for ENOMEM, "Path/File access error" otherwise. The
// block buffer is allocated by the first read.
//
// Reads go on after a signal interrupts them; a read that fails otherwise ends the file
// there, and the reading rules below fail at that point with the read's error, as above.
std::variant<CardFile, CardFailure> OpenCardFile(const std::string& directory,
                                                 const std::string& name,
                                                 ReadProgress progress = nullptr);

// Back to the first byte of the file.
std::optional<CardFailure> RewindCardFile(CardFile& file);

// The read position, to come back to with SeekCardFile.
FileSpot TellCardFile(const CardFile& file);

// Back to a position of this same file. A file that has changed since (another file by
// that name, or a different size or time of change) fails with "Path/File access error".
std::optional<CardFailure> SeekCardFile(CardFile& file, const FileSpot& spot);

// Whether the open file is still the one `identity` tells of; if not, the
// "Path/File access error" of a file changed since it was first read.
std::optional<CardFailure> CheckSameFile(const CardFile& file, const FileIdentity& identity);

// The "Path/File access error" of a file read again that is not the one first read.
CardFailure FileChangedFailure(const CardFile& file);

// Reads the `size` bytes from file offset `offset` on into `bytes`, for a reader that
// comes back to bytes it has read before (the read position stays where it was). A file
// that ends before them fails as one changed since it was first read; a read that fails,
// with its error, as any read does.
std::optional<CardFailure> ReadCardFileBytes(CardFile& file, std::int64_t offset, std::size_t size,
                                             std::string& bytes);

// Reads one line and appends the bytes it keeps to `text`. A CR ends it (and takes an
// LF right after it along); any other LF is part of the text, and so is a CR right after
// such LFs. NUL bytes are dropped. The end of the file ends the line too. Bytes past
// kMaxTextLength of the line are read but not kept.
// At the end of the file before the line's first byte: "Input past end of file".
std::optional<CardFailure> AppendTextLine(CardFile& file, Text& text);

// Takes, without copying, up to `wanted` lines that stand whole in the block read last and
// need nothing of the careful rules: plain bytes (no NUL, LF, CR or Ctrl-Z), at most
// kMaxTextLength of them, ended by CR LF. Appends views of them (valid until the next read
// from the file) to `lines` and returns how many were taken; stops before the first line
// that is not such a line, for AppendTextLine.
std::size_t TakeBlockLines(CardFile& file, std::size_t wanted,
                           std::vector<std::string_view>& lines);

// The plain lines of the block read last from a line start on, found in one pass over its
// bytes: the lines TakeBlockLines would take from there, as many as there are, known by
// the CR that ends each of them.
struct PlainLines {
  std::int64_t block_offset = -1;  // the file offset of the block they stand in
  std::size_t start = 0;           // where in the block the first of them begins
  std::size_t end = 0;             // where the line after the last of them begins
  // Bit b of word w is set when the block's byte 64 * w + b is the CR that ends one of
  // them; the words from start / 64 to (end - 1) / 64 hold no other bit.
  std::vector<std::uint64_t> line_ends;
  // Bit b of word w is set when byte 64 * w + b is a colon, for the bytes of those lines.
  std::vector<std::uint64_t> colons;
  // Bit b of word w is set when byte 64 * w + b is at or below '9' (the digits, and the
  // signs, point and blanks before them), for the bytes of those lines.
  std::vector<std::uint64_t> up_to_nine;
};

// Finds the plain lines from the read position on, first reading the next block when the
// block is used up, as the careful rules would read it at this point; false when there is
// none. Memory that runs out for the bits throws std::bad_alloc.
bool FindPlainLines(CardFile& file, PlainLines& plain);

// Whether the read position stands at the start of one of the plain lines found last
// (in the block read last, if nothing else has moved the read position since).
inline bool AtPlainLine(const CardFile& file, const PlainLines& plain) {
  return plain.block_offset == file.block_offset && file.position >= plain.start &&
         file.position < plain.end && file.position < file.length;
}

// Where the CR that ends the plain line beginning at `at` stands, by the bits of
// PlainLines::line_ends.
inline std::size_t PlainLineEnd(const std::uint64_t* line_ends, std::size_t at) {
  std::size_t word = at / 64;
  std::uint64_t bits = line_ends[word] >> (at % 64);
  if (bits != 0) return at + static_cast<std::size_t>(__builtin_ctzll(bits));
  do {
    bits = line_ends[++word];
  } while (bits == 0);
  return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

// The line ends of plain lines, taken one after another from the line start `at` on, by
// the bits of PlainLines::line_ends; as many may be taken as there are lines.
struct PlainLineEnds {
  const std::uint64_t* next_word;  // the word after the one `bits` come from
  std::size_t base;                // the byte that bit 0 of `bits` stands for
  std::uint64_t bits;              // the line ends of that word not taken yet

  PlainLineEnds(const std::uint64_t* line_ends, std::size_t at)
      : next_word(line_ends + at / 64 + 1),
        base(at / 64 * 64),
        bits(next_word[-1] & (~std::uint64_t{0} << (at % 64))) {}

  // Where the CR of the next line stands.
  std::size_t Next() {
    // The next word is taken in without a branch when this one is used up: with a few
    // lines to a word, a branch would be guessed wrong every few lines.
    const std::uint64_t used_up = std::uint64_t{0} - static_cast<std::uint64_t>(bits == 0);
    bits |= *next_word & used_up;
    next_word -= static_cast<std::ptrdiff_t>(used_up);
    base += used_up & 64;
    while (bits == 0) [[unlikely]] {
        bits = *next_word++;  // a word without a line end, in a long line
        base += 64;
      }
    const std::size_t end = base + static_cast<unsigned>(__builtin_ctzll(bits));
    bits &= bits - 1;
    return end;
  }
};

// Where the CR that ends the `count`th (from 1) of the plain lines from the line start
// `at` on stands, or std::string_view::npos when fewer than `count` of them stand there.
std::size_t NthPlainLineEnd(const PlainLines& plain, std::size_t at, std::size_t count);

// How many of the plain lines from the line start `at` on, up to `most`, stand there;
// `after` is set to where the line after the last of them begins.
std::size_t CountPlainLines(const PlainLines& plain, std::size_t at, std::size_t most,
                            std::size_t& after);

// Moves the read position to `to`, past `count` plain lines from the read position on.
void PassPlainLines(CardFile& file, std::size_t to, std::size_t count);

// AppendTextLine into an emptied text.
std::optional<CardFailure> ReadTextLine(CardFile& file, Text& line);

// Reads one number field: leading blanks skipped, then up to the first comma, blank or CR
// (LFs, and a CR right after them, do not end it). After a CR an LF is consumed; after a
// blank, further blanks and then one comma or one CR (with its LF). The value is
// NumericValue of the field in single precision.
// At the end of the file before the field's first byte: "Input past end of file".
std::optional<CardFailure> ReadNumberField(CardFile& file, float& value);
