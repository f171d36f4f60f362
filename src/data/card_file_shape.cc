#include "data/card_file_shape.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <variant>

#include "common/text.h"
#include "data/card_file.h"
#include "data/system_calls.h"

namespace {

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCtrlZ = 26;

void Note(LineFinding& finding, std::int64_t line) {
  if (finding.count++ == 0) finding.first_line = line;
}

// The top bit of each byte of a word that is below 27 (NUL, LF, CR, Ctrl-Z and the other
// controls) or above 127: the bytes that need a look of their own. A borrow can mark a
// byte above a marked one too, but the lowest mark is always exact.
inline std::uint64_t LookMarks(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return (((word - kOnes * 27) & ~word) | word) & kHighBits;
}

inline bool NeedsALook(std::uint64_t word) {
  return LookMarks(word) != 0;
}

// Where the pass stands, kept across blocks.
struct ShapePass {
  CardFileShape shape;
  std::int64_t line = 1;
  std::size_t line_length = 0;  // bytes of the line so far, NULs not counted
  bool after_cr = false;
  bool line_cut = false;
  // A UTF-8 sequence under way: continuation bytes still due and the range of the next.
  int continuations_due = 0;
  unsigned char next_low = 0x80;
  unsigned char next_high = 0xBF;
};

void StartSequence(ShapePass& pass, unsigned char byte) {
  pass.next_low = 0x80;
  pass.next_high = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    pass.continuations_due = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    pass.continuations_due = 2;
    if (byte == 0xE0) pass.next_low = 0xA0;   // no overlong forms
    if (byte == 0xED) pass.next_high = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    pass.continuations_due = 3;
    if (byte == 0xF0) pass.next_low = 0x90;
    if (byte == 0xF4) pass.next_high = 0x8F;  // nothing past U+10FFFF
  }
}

void TakeHighByte(ShapePass& pass, unsigned char byte) {
  if (pass.continuations_due > 0 && byte >= pass.next_low && byte <= pass.next_high) {
    pass.next_low = 0x80;
    pass.next_high = 0xBF;
    if (--pass.continuations_due == 0) Note(pass.shape.utf8, pass.line);
    return;
  }
  pass.continuations_due = 0;
  StartSequence(pass, byte);
}

inline void EndLine(ShapePass& pass) {
  ++pass.line;
  pass.line_length = 0;
  pass.line_cut = false;
}

inline void Lengthen(ShapePass& pass, std::size_t bytes) {
  pass.line_length += bytes;
  if (!pass.line_cut && pass.line_length > kMaxTextLength) {
    pass.line_cut = true;
    Note(pass.shape.cut_lines, pass.line);
  }
}

// The bytes of one block; false once a Ctrl-Z has ended the file.
inline bool TakeBytes(ShapePass& pass, const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    std::uint64_t word;
    if (end - p >= 8) {
      std::memcpy(&word, p, 8);
      const unsigned char* run = p;
      if (!NeedsALook(word)) {
        run += 8;
        while (end - run >= 8 && (std::memcpy(&word, run, 8), !NeedsALook(word))) run += 8;
      }
      // The plain bytes in front of the first one that needs a look, in one step, where
      // the first byte of memory is the low end of the word.
      if constexpr (std::endian::native == std::endian::little) {
        if (end - run >= 8) {
          std::memcpy(&word, run, 8);
          run += std::countr_zero(LookMarks(word)) / 8;
        }
      }
      if (run != p) {
        Lengthen(pass, static_cast<std::size_t>(run - p));
        p = run;
        pass.after_cr = false;
        pass.continuations_due = 0;
        continue;
      }
    }
    const unsigned char byte = *p++;
    if (byte == kCtrlZ) return false;
    if (byte >= 0x80) {
      TakeHighByte(pass, byte);
      Lengthen(pass, 1);
      pass.after_cr = false;
      continue;
    }
    pass.continuations_due = 0;
    if (byte == kCr) {
      EndLine(pass);
      // The usual line end, CR LF, in one step.
      if (p < end && *p == kLf) {
        ++p;
        Note(pass.shape.crlf_ends, pass.line - 1);
        pass.after_cr = false;
        continue;
      }
    } else if (byte == kLf) {
      if (pass.after_cr) {
        Note(pass.shape.crlf_ends, pass.line - 1);
      } else {
        Note(pass.shape.lf_only_ends, pass.line);
        EndLine(pass);
      }
    } else if (byte != 0) {
      Lengthen(pass, 1);
    }
    pass.after_cr = byte == kCr;
  }
  return true;
}

// Takes one block; false once a Ctrl-Z has ended the file.
bool TakeBlock(ShapePass& kept, const unsigned char* p, const unsigned char* end) {
  // Worked on as a local: the bytes are read through a char pointer, which may alias the
  // caller's copy, so every step on that copy would go through memory.
  ShapePass pass = kept;
  const bool going_on = TakeBytes(pass, p, end);
  kept = pass;
  return going_on;
}

}  // namespace

CardFileShape ScanCardFileShape(const std::string& directory, const std::string& name) {
  auto opened = OpenCardFile(directory, name);
  if (!std::holds_alternative<CardFile>(opened)) return {};
  CardFile& file = std::get<CardFile>(opened);
  ShapePass pass;
  // Without the memory for it the pass tells nothing, rather than failing the diagnosis
  // it serves.
  const std::unique_ptr<unsigned char[]> buffer(
      new (std::nothrow) unsigned char[kCardFileBlockSize]);
  if (!buffer) return {};
  for (;;) {
    ssize_t count;
    do {
      count = ReadFile(file.descriptor.Get(), buffer.get(), kCardFileBlockSize);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {};
    if (count == 0) break;
    if (!TakeBlock(pass, buffer.get(), buffer.get() + count)) break;
  }
  pass.shape.readable = true;
  return pass.shape;
}

std::optional<std::size_t> FirstUtf8Sequence(std::string_view text) {
  ShapePass pass;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      pass.continuations_due = 0;
      continue;
    }
    const bool continues =
        pass.continuations_due > 0 && byte >= pass.next_low && byte <= pass.next_high;
    if (!continues) start = i;
    TakeHighByte(pass, byte);
    if (pass.shape.utf8.count > 0) return start;
  }
  return std::nullopt;
}
