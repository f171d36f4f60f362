#include "data/card_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define STARSIFT_WIDE_CHUNKS 1
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "common/numeric_value.h"
#include "common/rounding.h"
#include "data/system_calls.h"

namespace {

constexpr int kEndOfFile = -1;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;

// Zeros after the bytes read, so that the block's last 64 bytes can be looked at in one
// piece and a line's first 8 bytes read at once, whatever the line's length.
constexpr std::size_t kBufferPadding = 64;

constexpr FailureSite kOpenNotFound{0x0001, 0x0010};
constexpr FailureSite kOpenAccess{0x0001, 0x0011};
constexpr FailureSite kReadAccess{0x0001, 0x0012};
constexpr FailureSite kFileChanged{0x0001, 0x0013};
constexpr FailureSite kLinePastEnd{0x0001, 0x0020};
constexpr FailureSite kNumberPastEnd{0x0001, 0x0030};
constexpr FailureSite kOpenOutOfMemory{0x0001, 0x0052};
constexpr FailureSite kReadOutOfMemory{0x0001, 0x0053};

CardFailure Failure(const CardFile& file, std::string_view message, FailureSite site) {
  return CardFailure{message, site, file.name, file.line_number, {}};
}

// A system call on the file that failed with `error`: with no memory left,
// "Out of memory", otherwise "Path/File access error".
CardFailure SystemFailure(const CardFile& file, int error, FailureSite access_site,
                          FailureSite memory_site) {
  CardFailure failure = error == ENOMEM ? Failure(file, kOutOfMemory, memory_site)
                                        : Failure(file, kPathFileAccessError, access_site);
  failure.system_error = error;
  return failure;
}

CardFailure OpenFailure(const CardFile& file, int error) {
  return SystemFailure(file, error, kOpenAccess, kOpenOutOfMemory);
}

// The failure of the read that ended the file early.
CardFailure ReadFailure(const CardFile& file) {
  return SystemFailure(file, file.read_error, kReadAccess, kReadOutOfMemory);
}

// The end of the file before a line or a number field: the failed read that ended it
// early, if one did, otherwise "Input past end of file".
CardFailure PastEndFailure(const CardFile& file, FailureSite past_end_site) {
  if (file.read_error != 0) return ReadFailure(file);
  return Failure(file, kInputPastEndOfFile, past_end_site);
}

// Ends the file where it stands, after a failed read or allocation.
void EndWithError(CardFile& file, int error) {
  file.read_error = error;
  file.ended = true;
  file.position = file.length = 0;
}

// The buffer a file's next read needs. A file smaller than a block is read whole into a
// buffer of its size and a little more, so that a collection of small files costs little
// memory, and so that such buffers come from the heap rather than from fresh mappings.
// A file that has grown past its buffer gets whole blocks.
std::size_t BufferSizeFor(const CardFile& file) {
  constexpr std::size_t kRounding = 16 * 1024;
  const bool filled = file.capacity != 0 && file.length == file.capacity;
  const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, file.identity.size));
  if (filled || size >= kCardFileBlockSize) return kCardFileBlockSize;
  return std::min(kCardFileBlockSize, static_cast<std::size_t>(size / kRounding + 1) * kRounding);
}

// Reads the next block. False at the end of the file; a read error is marked in the file.
bool Refill(CardFile& file) {
  if (file.ended || !file.descriptor.IsOpen()) return false;
  const std::size_t wanted = BufferSizeFor(file);
  file.block_offset += static_cast<std::int64_t>(file.length);
  if (!file.buffer || file.capacity < wanted) {
    file.buffer.reset();
    file.capacity = 0;
    // Memory that runs out here ends the file as a failed read does.
    file.buffer.reset(new (std::nothrow) unsigned char[wanted + kBufferPadding]);
    if (!file.buffer) {
      EndWithError(file, ENOMEM);
      return false;
    }
    file.capacity = wanted;
  }
  ssize_t count;
  do {
    count = ReadFile(file.descriptor.Get(), file.buffer.get(), file.capacity);
  } while (count < 0 && errno == EINTR);
  const int error = count < 0 ? errno : 0;
  if (file.progress != nullptr) file.progress();
  if (count <= 0) {
    EndWithError(file, error);
    return false;
  }
  file.position = 0;
  file.length = static_cast<std::size_t>(count);
  std::memset(file.buffer.get() + file.length, 0, kBufferPadding);
  return true;
}

// The physical line count follows CR, LF and CR LF line ends alike.
inline void CountLineEnd(CardFile& file, int byte) {
  if (byte == kLf && !file.after_cr && file.notes.lf_line_end == 0) {
    file.notes.lf_line_end = file.line_number;
  }
  if (byte == kCr || (byte == kLf && !file.after_cr)) ++file.line_number;
  file.after_cr = byte == kCr;
}

inline int PeekByte(CardFile& file) {
  if (file.position == file.length && !Refill(file)) return kEndOfFile;
  const unsigned char byte = file.buffer[file.position];
  if (byte == kCtrlZ) {
    file.ended = true;
    file.position = file.length;
    return kEndOfFile;
  }
  return byte;
}

inline int NextByte(CardFile& file) {
  const int byte = PeekByte(file);
  if (byte != kEndOfFile) {
    ++file.position;
    CountLineEnd(file, byte);
  }
  return byte;
}

// Bytes that need no decision in a text line: everything but NUL, LF, CR and Ctrl-Z.
constexpr auto kPlainTextByte = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  for (std::size_t special : {0u, 10u, 13u, 26u}) plain[special] = false;
  return plain;
}();

#if defined(__SSE2__)
// Bit i set when byte i of the 64 at `at` is below 27, so that it may be special; and in
// `cr`, when it is a CR.
inline std::uint64_t LowBytes(const unsigned char* at, std::uint64_t& cr) {
  const __m128i highest_special = _mm_set1_epi8(kCtrlZ);
  const __m128i carriage_return = _mm_set1_epi8(kCr);
  std::uint64_t low = 0;
  cr = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
    const __m128i is_low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_special), bytes);
    const __m128i is_cr = _mm_cmpeq_epi8(bytes, carriage_return);
    low |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_low))} << (16 * k);
    cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_cr))} << (16 * k);
  }
  return low;
}
#endif

// Bit i set when byte i of the (up to) 64 from `at` before `end` is below 27; and in `cr`,
// when it is a CR.
inline std::uint64_t LowBytesUpTo(const unsigned char* at, const unsigned char* end,
                                  std::uint64_t& cr) {
#if defined(__SSE2__)
  if (end - at >= 64) return LowBytes(at, cr);
#endif
  std::uint64_t low = 0;
  cr = 0;
  const auto count = std::min<std::ptrdiff_t>(end - at, 64);
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (at[i] <= kCtrlZ) low |= std::uint64_t{1} << i;
    if (at[i] == kCr) cr |= std::uint64_t{1} << i;
  }
  return low;
}

inline std::uint64_t LowBytesUpTo(const unsigned char* at, const unsigned char* end) {
  std::uint64_t cr;
  return LowBytesUpTo(at, end, cr);
}

// Takes the run of plain bytes at the read position into the text in one piece, as far
// as the line has room (`kept` bytes of it are already in the text). Most of a file is
// such runs, so lines are not read byte by byte. Returns whether any byte was taken.
bool TakePlainRun(CardFile& file, Text& text, std::size_t& kept) {
  if (file.position == file.length && !Refill(file)) return false;
  const unsigned char* start = file.buffer.get() + file.position;
  const unsigned char* end = file.buffer.get() + file.length;
  const unsigned char* run_end = start;
  // Up to the first byte below 27 that is special; a tab or the like is plain text.
  while (run_end < end) {
    const std::uint64_t low = LowBytesUpTo(run_end, end);
    if (low == 0) {
      run_end += std::min<std::ptrdiff_t>(end - run_end, 64);
      continue;
    }
    run_end += __builtin_ctzll(low);
    if (!kPlainTextByte[*run_end]) break;
    ++run_end;
  }
  const auto run = static_cast<std::size_t>(run_end - start);
  if (run == 0) return false;
  const std::size_t taken = std::min(run, kMaxTextLength - kept);
  if (taken < run && file.notes.cut_line == 0) file.notes.cut_line = file.line_number;
  text.append(reinterpret_cast<const char*>(start), taken);
  kept += taken;
  file.position += run;
  file.after_cr = false;
  return true;
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 `bytes` equals `value`, shifted to the `k`th 16 of 64.
inline std::uint64_t EqualBits(__m128i bytes, unsigned char value, int k) {
  const __m128i equal = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)));
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(equal))} << (16 * k);
}
#endif

// How many bytes from `at` before `end` are NULs, counted in whole chunks of 64: long
// runs of NULs are passed over at the speed of memory.
inline std::size_t NulChunks(const unsigned char* at, const unsigned char* end) {
  const unsigned char* p = at;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 64) {
    const auto load = [p](int k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    };
    const __m128i any =
        _mm_or_si128(_mm_or_si128(load(0), load(1)), _mm_or_si128(load(2), load(3)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF) break;
    p += 64;
  }
#endif
  return static_cast<std::size_t>(p - at);
}

// The bytes of a chunk that the careful line rule looks at: bit i of each mask for byte i
// of the (up to) 64 bytes from the chunk's start.
struct TextBytes {
  std::uint64_t nul = 0;
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
  std::uint64_t ctrl_z = 0;
  std::size_t size = 0;  // 64, or fewer at the end of the block
};

inline TextBytes ClassifyText(const unsigned char* at, const unsigned char* end) {
  TextBytes bytes;
  bytes.size = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - at, 64));
#if defined(__SSE2__)
  if (bytes.size == 64) {
    std::uint64_t cr;
    if (LowBytes(at, cr) == 0) return bytes;  // plain text throughout
    for (int k = 0; k < 4; ++k) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      bytes.nul |= EqualBits(chunk, 0, k);
      bytes.lf |= EqualBits(chunk, kLf, k);
      bytes.ctrl_z |= EqualBits(chunk, kCtrlZ, k);
    }
    bytes.cr = cr;
    return bytes;
  }
#endif
  for (std::size_t i = 0; i < bytes.size; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == 0) bytes.nul |= bit;
    if (at[i] == kLf) bytes.lf |= bit;
    if (at[i] == kCr) bytes.cr |= bit;
    if (at[i] == kCtrlZ) bytes.ctrl_z |= bit;
  }
  return bytes;
}

// The bytes of a chunk that the number rule looks at, as TextBytes; `ends` holds the
// commas, blanks and Ctrl-Zs, which end a field wherever they stand.
struct FieldBytes {
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
  std::uint64_t ends = 0;
  std::size_t size = 0;
};

inline FieldBytes ClassifyField(const unsigned char* at, const unsigned char* end) {
  FieldBytes bytes;
  bytes.size = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - at, 64));
#if defined(__SSE2__)
  if (bytes.size == 64) {
    for (int k = 0; k < 4; ++k) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      bytes.lf |= EqualBits(chunk, kLf, k);
      bytes.cr |= EqualBits(chunk, kCr, k);
      bytes.ends |=
          EqualBits(chunk, ',', k) | EqualBits(chunk, ' ', k) | EqualBits(chunk, kCtrlZ, k);
    }
    return bytes;
  }
#endif
  for (std::size_t i = 0; i < bytes.size; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == kLf) bytes.lf |= bit;
    if (at[i] == kCr) bytes.cr |= bit;
    if (at[i] == ',' || at[i] == ' ' || at[i] == kCtrlZ) bytes.ends |= bit;
  }
  return bytes;
}

// Bit i set when byte i of the (up to) 64 from `at` before `end` is not a blank; `size`
// is how many bytes were looked at.
inline std::uint64_t NonBlanks(const unsigned char* at, const unsigned char* end,
                               std::size_t& size) {
  size = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - at, 64));
  std::uint64_t blanks = 0;
#if defined(__SSE2__)
  if (size == 64) {
    for (int k = 0; k < 4; ++k) {
      blanks |= EqualBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k)), ' ', k);
    }
    return ~blanks;
  }
#endif
  for (std::size_t i = 0; i < size; ++i) {
    if (at[i] == ' ') blanks |= std::uint64_t{1} << i;
  }
  return ~blanks & ((std::uint64_t{1} << size) - 1);
}

// The bits below bit `count` (at most 64).
inline std::uint64_t BitsBelow(std::size_t count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Whether the byte of `mask` that is the highest set bit of `bytes` is set (false when
// `bytes` is empty).
inline bool LastIsIn(std::uint64_t bytes, std::uint64_t mask) {
  return bytes != 0 && ((mask >> (63 - std::countl_zero(bytes))) & 1) != 0;
}

// Counts the physical line ends among the `count` bytes of the chunk passed, and notes
// whether the last of them is a CR: CR, LF and CR LF line ends alike, as CountLineEnd.
inline void CountLineEnds(CardFile& file, std::uint64_t cr, std::uint64_t lf, std::size_t count) {
  if (count == 0) return;
  const std::uint64_t passed = BitsBelow(count);
  const std::uint64_t after_cr = (cr << 1) | (file.after_cr ? 1 : 0);
  const std::uint64_t lf_ends = lf & passed & ~after_cr;
  if (lf_ends != 0 && file.notes.lf_line_end == 0) {
    // The line that the first of them ends: the line ends before it are counted first.
    const std::uint64_t before = BitsBelow(static_cast<std::size_t>(std::countr_zero(lf_ends)));
    file.notes.lf_line_end =
        file.line_number + std::popcount(cr & before) + std::popcount(lf_ends & before);
  }
  file.line_number += std::popcount(cr & passed) + std::popcount(lf_ends);
  file.after_cr = ((cr >> (count - 1)) & 1) != 0;
}

// Appends the `count` bytes from `at` to the text but for the NULs among them (bits of
// `nuls`), as far as the line has room (`kept` bytes of it are in the text already).
// Returns whether bytes other than NULs were left out for want of room.
inline bool KeepWithoutNuls(Text& text, std::size_t& kept, const unsigned char* at,
                            std::size_t count, std::uint64_t nuls) {
  std::size_t from = 0;
  while (from < count) {
    const std::uint64_t ahead = nuls >> from;
    if ((ahead & 1) != 0) {
      from += static_cast<std::size_t>(std::countr_one(ahead));
      continue;
    }
    const std::size_t piece =
        std::min(count - from, static_cast<std::size_t>(std::countr_zero(ahead)));
    const std::size_t taken = std::min(piece, kMaxTextLength - kept);
    text.append(reinterpret_cast<const char*>(at + from), taken);
    kept += taken;
    if (taken < piece) return true;
    from += piece;
  }
  return false;
}

// Takes the bytes of a text line from the read position on, in runs, up to the CR that
// ends the line, a Ctrl-Z or the end of the block, whichever comes first: NULs are
// dropped, every other byte is kept as far as the line has room (`kept` bytes of it are
// in the text already), and `after_lf` tells whether the last byte not dropped was an
// LF, after which a CR is text.
void TakeTextRun(CardFile& file, Text& text, std::size_t& kept, bool& after_lf) {
  const unsigned char* const buffer = file.buffer.get();
  while (file.position < file.length) {
    if (const std::size_t nuls = NulChunks(buffer + file.position, buffer + file.length)) {
      file.position += nuls;
      file.after_cr = false;
      continue;
    }
    const unsigned char* const at = buffer + file.position;
    const TextBytes bytes = ClassifyText(at, buffer + file.length);
    const std::uint64_t chunk = BitsBelow(bytes.size);
    if (bytes.nul == chunk) {  // NULs throughout, all dropped
      file.position += bytes.size;
      file.after_cr = false;
      continue;
    }
    const std::uint64_t text_bytes = ~bytes.nul & chunk;
    // The first byte that ends the run: a Ctrl-Z, or a CR whose last byte before it, NULs
    // passed over, is not an LF.
    std::size_t stop = bytes.size;
    for (std::uint64_t ends = bytes.ctrl_z | bytes.cr; ends != 0; ends &= ends - 1) {
      const auto i = static_cast<std::size_t>(std::countr_zero(ends));
      const std::uint64_t before = text_bytes & BitsBelow(i);
      const bool text_cr =
          ((bytes.cr >> i) & 1) != 0 && (before != 0 ? LastIsIn(before, bytes.lf) : after_lf);
      if (!text_cr) {
        stop = i;
        break;
      }
    }
    const std::uint64_t passed = BitsBelow(stop);
    if (KeepWithoutNuls(text, kept, at, stop, bytes.nul & passed) && file.notes.cut_line == 0) {
      file.notes.cut_line = file.line_number;
    }
    if ((text_bytes & passed) != 0) after_lf = LastIsIn(text_bytes & passed, bytes.lf);
    CountLineEnds(file, bytes.cr, bytes.lf, stop);
    file.position += stop;
    if (stop < bytes.size) return;
  }
}

// Takes the bytes of a number field from the read position on, in runs, up to a comma, a
// blank, a CR that does not come right after an LF, a Ctrl-Z or the end of the block,
// whichever comes first; they are kept as far as the field has room. `after_lf` tells
// whether the byte before the read position is an LF.
void TakeFieldRun(CardFile& file, Text& field, bool& after_lf) {
  const unsigned char* const buffer = file.buffer.get();
  while (file.position < file.length) {
    const unsigned char* const at = buffer + file.position;
    const FieldBytes bytes = ClassifyField(at, buffer + file.length);
    const std::uint64_t after_an_lf = (bytes.lf << 1) | (after_lf ? 1 : 0);
    const std::uint64_t ends = (bytes.ends | (bytes.cr & ~after_an_lf)) & BitsBelow(bytes.size);
    const std::size_t stop =
        ends == 0 ? bytes.size : static_cast<std::size_t>(std::countr_zero(ends));
    const std::size_t room = kMaxTextLength - std::min(field.size(), kMaxTextLength);
    if (stop > room && file.notes.cut_line == 0) file.notes.cut_line = file.line_number;
    field.append(reinterpret_cast<const char*>(at), std::min(stop, room));
    if (stop > 0) after_lf = ((bytes.lf >> (stop - 1)) & 1) != 0;
    CountLineEnds(file, bytes.cr, bytes.lf, stop);
    file.position += stop;
    if (stop < bytes.size) return;
  }
}

// Passes over the blanks at the read position, in runs, across blocks.
void SkipBlanks(CardFile& file) {
  while (PeekByte(file) == ' ') {
    const unsigned char* const buffer = file.buffer.get();
    while (file.position < file.length) {
      std::size_t size;
      const std::uint64_t others = NonBlanks(buffer + file.position, buffer + file.length, size);
      const std::size_t stop =
          others == 0 ? size : static_cast<std::size_t>(std::countr_zero(others));
      file.position += stop;
      if (stop > 0) file.after_cr = false;
      if (stop < size) return;
    }
  }
}

// Opens the path, again whenever a signal interrupts the open: a descriptor, or -1 with
// errno set.
int OpenRetrying(const std::string& path, int flags) {
  int descriptor;
  do {
    descriptor = OpenFile(path.c_str(), flags | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// What looking for a name in any letter case found: the entry (empty when there is
// none), or the error of a system call that stopped the look.
struct CaseBlindSearch {
  std::string found;
  int error = 0;
};

// The entry of `directory` whose name equals `name` but for letter case.
CaseBlindSearch FindIgnoringCase(const std::string& directory, const std::string& name) {
  CaseBlindSearch search;
  const int descriptor = OpenRetrying(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) {
    // A folder that cannot be listed shows no other spelling of the name.
    if (errno != EACCES && errno != ENOENT && errno != ENOTDIR) search.error = errno;
    return search;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(fdopendir(descriptor), closedir);
  if (!folder) {
    search.error = errno;
    close(descriptor);
    return search;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder.get());
    if (entry == nullptr) {
      search.error = errno;
      return search;
    }
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      search.found = entry->d_name;
      return search;
    }
  }
}

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::int64_t>(status.st_size),
                      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                          static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

int OpenWithoutBlocking(const std::string& directory, const std::string& name) {
  const std::string path = directory.empty() || directory == "." ? name : directory + "/" + name;
  // Without O_NONBLOCK a FIFO with no writer would hang the open for ever.
  return OpenRetrying(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
}

std::variant<CardFile, CardFailure> OpenOrFail(const std::string& directory,
                                               const std::string& name, ReadProgress progress) {
  CardFile file;
  file.name = name;
  file.folder_name = name;
  file.line_number = 0;
  int descriptor = OpenWithoutBlocking(directory, name);
  int error = descriptor < 0 ? errno : 0;
  if (error == ENOENT) {
    const CaseBlindSearch other = FindIgnoringCase(directory, name);
    if (other.error != 0) return OpenFailure(file, other.error);
    if (!other.found.empty()) {
      descriptor = OpenWithoutBlocking(directory, other.found);
      error = descriptor < 0 ? errno : 0;
      file.folder_name = other.found;
    }
    // A name that leads nowhere, such as a dangling link, is a file that is not there.
    if (descriptor < 0 && (other.found.empty() || error == ENOENT)) {
      return Failure(file, kFileNotFound, kOpenNotFound);
    }
  }
  if (descriptor < 0) return OpenFailure(file, error);
  file.descriptor = FileDescriptor(descriptor);
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return OpenFailure(file, errno);
  // Only regular files: a directory cannot be read, and a FIFO or a device could never end.
  if (!S_ISREG(status.st_mode)) return Failure(file, kPathFileAccessError, kOpenAccess);
  file.identity = IdentityOf(status);
  file.progress = progress;
  file.line_number = 1;
  file.ended = false;
  return file;
}

}  // namespace

std::variant<CardFile, CardFailure> OpenCardFile(const std::string& directory,
                                                 const std::string& name, ReadProgress progress) {
  try {
    return OpenOrFail(directory, name, progress);
  } catch (const std::bad_alloc&) {
    CardFailure failure{kOutOfMemory, kOpenOutOfMemory, name, 0, {}};
    failure.system_error = ENOMEM;
    return failure;
  }
}

std::optional<CardFailure> RewindCardFile(CardFile& file) {
  FileSpot start;
  start.identity = file.identity;
  return SeekCardFile(file, start);
}

FileSpot TellCardFile(const CardFile& file) {
  return FileSpot{file.block_offset + static_cast<std::int64_t>(file.position), file.line_number,
                  file.after_cr, file.ended, file.identity};
}

std::optional<CardFailure> CheckSameFile(const CardFile& file, const FileIdentity& identity) {
  struct stat status {};
  if (fstat(file.descriptor.Get(), &status) != 0) {
    return SystemFailure(file, errno, kReadAccess, kReadOutOfMemory);
  }
  if (IdentityOf(status) == identity) return std::nullopt;
  return FileChangedFailure(file);
}

CardFailure FileChangedFailure(const CardFile& file) {
  CardFailure failure = Failure(file, kPathFileAccessError, kFileChanged);
  failure.line = 0;  // the file as a whole
  failure.file_changed = true;
  return failure;
}

std::optional<CardFailure> SeekCardFile(CardFile& file, const FileSpot& spot) {
  if (auto failure = CheckSameFile(file, spot.identity)) return failure;
  if (lseek(file.descriptor.Get(), spot.offset, SEEK_SET) != spot.offset) {
    return SystemFailure(file, errno, kReadAccess, kReadOutOfMemory);
  }
  file.block_offset = spot.offset;
  file.line_number = spot.line_number;
  file.ended = spot.ended;
  file.after_cr = spot.after_cr;
  file.read_error = 0;
  file.position = file.length = 0;
  return std::nullopt;
}

std::optional<CardFailure> ReadCardFileBytes(CardFile& file, std::int64_t offset, std::size_t size,
                                             std::string& bytes) {
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return SystemFailure(file, ENOMEM, kReadAccess, kReadOutOfMemory);
  }
  for (std::size_t done = 0; done < size;) {
    const ssize_t count = ReadFileAt(file.descriptor.Get(), bytes.data() + done, size - done,
                                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return SystemFailure(file, errno, kReadAccess, kReadOutOfMemory);
    if (count == 0) return FileChangedFailure(file);
    done += static_cast<std::size_t>(count);
  }
  if (file.progress != nullptr) file.progress();
  return std::nullopt;
}

std::optional<CardFailure> AppendTextLine(CardFile& file, Text& text) {
  if (PeekByte(file) == kEndOfFile) return PastEndFailure(file, kLinePastEnd);
  std::size_t kept = 0;
  bool after_lf = false;
  for (;;) {
    if (TakePlainRun(file, text, kept)) {
      after_lf = false;
      // The usual line end, CR LF, taken in one step.
      if (file.length - file.position >= 2 && file.buffer[file.position] == kCr &&
          file.buffer[file.position + 1] == kLf) {
        file.position += 2;
        ++file.line_number;
        return std::nullopt;
      }
    }
    const int byte = PeekByte(file);
    if (byte == kEndOfFile) break;
    if (byte == kCr && !after_lf) {
      NextByte(file);
      if (PeekByte(file) == kLf) {
        ++file.position;
        file.after_cr = false;
      }
      break;
    }
    // A NUL, an LF or a CR after one: the line is taken on in runs by the careful rules,
    // up to its end or the end of the block.
    if (byte == 0 || byte == kLf || byte == kCr) TakeTextRun(file, text, kept, after_lf);
  }
  if (file.read_error != 0) return ReadFailure(file);
  return std::nullopt;
}

namespace {

// Finds, from `line_start` on, the lines that stand whole before `end` and need nothing
// of the careful rules, and calls take(start, length) for each while it returns true.
// Returns where the line after the last one taken begins.
template <typename Take>
const unsigned char* ScanPlainLines(const unsigned char* line_start, const unsigned char* end,
                                    Take take) {
  // The bytes are looked at 64 at a time, and within them only at the bytes below 27:
  // in card text nearly all of those are the CR and LF of a line end.
  for (const unsigned char* chunk = line_start; chunk < end; chunk += 64) {
    std::uint64_t cr;
    std::uint64_t low = LowBytesUpTo(chunk, end, cr);
    // The LF of a CR LF that ended the chunk before.
    if (line_start > chunk) low &= low - 1;
    // Nearly always the only low bytes are the CR and the byte after it (an LF, checked
    // line by line): then the lines end at the CRs, and only those are looked at.
    if (low == (cr | cr << 1)) {
      if (cr == 0) continue;
      // Only the first line can be long or, in the last chunk, lack the byte after its CR.
      const unsigned char* at = chunk + std::countr_zero(cr);
      if (static_cast<std::size_t>(at - line_start) > kMaxTextLength) return line_start;
      const bool whole_chunk = end - chunk > 64;
      for (;;) {
        if ((!whole_chunk && end - at < 2) || at[1] != kLf) return line_start;
        const bool more = take(line_start, static_cast<std::size_t>(at - line_start));
        line_start = at + 2;
        if (!more) return line_start;
        cr &= cr - 1;
        if (cr == 0) break;
        at = chunk + std::countr_zero(cr);
      }
      continue;
    }
    while (low != 0) {
      const unsigned char* const at = chunk + __builtin_ctzll(low);
      if (kPlainTextByte[at[0]]) {  // a tab or another control byte is text
        low &= low - 1;
        continue;
      }
      const auto length = static_cast<std::size_t>(at - line_start);
      const bool crlf = at[0] == kCr && end - at >= 2 && at[1] == kLf;
      if (!crlf || length > kMaxTextLength) return line_start;
      const bool more = take(line_start, length);
      line_start = at + 2;
      if (!more) return line_start;
      // The CR, and its LF, which is the next low byte unless it begins the next chunk.
      low &= low - 1;
      low &= low - 1;
    }
  }
  return line_start;
}

// Moves the read position past `taken` lines that end at `line_start`.
void PassLines(CardFile& file, const unsigned char* line_start, std::size_t taken) {
  file.position = static_cast<std::size_t>(line_start - file.buffer.get());
  if (taken > 0) file.after_cr = false;
  file.line_number += static_cast<std::int64_t>(taken);
}

}  // namespace

std::size_t TakeBlockLines(CardFile& file, std::size_t wanted,
                           std::vector<std::string_view>& lines) {
  if (wanted == 0) return 0;
  std::size_t taken = 0;
  const unsigned char* const buffer = file.buffer.get();
  const unsigned char* const line_start =
      ScanPlainLines(buffer + file.position, buffer + file.length,
                     [&](const unsigned char* start, std::size_t length) {
                       lines.emplace_back(reinterpret_cast<const char*>(start), length);
                       return ++taken < wanted;
                     });
  PassLines(file, line_start, taken);
  return taken;
}

namespace {

// The bits of a chunk of 64 bytes that FindPlainLines keeps for the scan.
struct ChunkMarks {
  std::uint64_t colon = 0;
  std::uint64_t up_to_nine = 0;
};

// Where FindPlainLines keeps them, a word for each chunk (PlainLines::colons and
// PlainLines::up_to_nine).
struct ByteMarks {
  std::uint64_t* colons;
  std::uint64_t* up_to_nine;
};

// The bits of the 64 bytes at `at` that FindPlainLines looks at: the bytes below 27
// (returned), the CRs, the LFs, the colons and the bytes up to '9'.
struct NarrowChunk {
  std::uint64_t operator()(const unsigned char* at, std::uint64_t& cr, std::uint64_t& lf,
                           ChunkMarks& marks) const {
#if defined(__SSE2__)
    const __m128i highest_special = _mm_set1_epi8(kCtrlZ);
    const __m128i nine = _mm_set1_epi8('9');
    std::uint64_t low = 0;
    cr = lf = marks.colon = marks.up_to_nine = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      const __m128i is_low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_special), bytes);
      low |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_low))} << (16 * k);
      const __m128i is_up_to_nine = _mm_cmpeq_epi8(_mm_min_epu8(bytes, nine), bytes);
      marks.up_to_nine |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_up_to_nine))} << (16 * k);
      cr |= EqualBits(bytes, kCr, k);
      lf |= EqualBits(bytes, kLf, k);
      marks.colon |= EqualBits(bytes, ':', k);
    }
    return low;
#else
    std::uint64_t low = 0;
    cr = lf = marks.colon = marks.up_to_nine = 0;
    for (int i = 0; i < 64; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (at[i] <= kCtrlZ) low |= bit;
      if (at[i] == kCr) cr |= bit;
      if (at[i] == kLf) lf |= bit;
      if (at[i] == ':') marks.colon |= bit;
      if (at[i] <= '9') marks.up_to_nine |= bit;
    }
    return low;
#endif
  }
};

#if defined(STARSIFT_WIDE_CHUNKS)
// The 64 bits of two byte masks of 32.
[[gnu::target("avx2")]] inline std::uint64_t WideBits(__m256i first, __m256i second) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(first))} |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(second))} << 32;
}

// NarrowChunk thirty-two bytes at a time, on processors that have AVX2.
struct WideChunk {
  [[gnu::target("avx2")]] std::uint64_t operator()(const unsigned char* at, std::uint64_t& cr,
                                                   std::uint64_t& lf, ChunkMarks& marks) const {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const __m256i highest_special = _mm256_set1_epi8(kCtrlZ);
    const __m256i carriage_return = _mm256_set1_epi8(kCr);
    const __m256i line_feed = _mm256_set1_epi8(kLf);
    cr = WideBits(_mm256_cmpeq_epi8(first, carriage_return),
                  _mm256_cmpeq_epi8(second, carriage_return));
    lf = WideBits(_mm256_cmpeq_epi8(first, line_feed), _mm256_cmpeq_epi8(second, line_feed));
    const __m256i colons = _mm256_set1_epi8(':');
    marks.colon = WideBits(_mm256_cmpeq_epi8(first, colons), _mm256_cmpeq_epi8(second, colons));
    const __m256i nine = _mm256_set1_epi8('9');
    marks.up_to_nine = WideBits(_mm256_cmpeq_epi8(_mm256_min_epu8(first, nine), first),
                                _mm256_cmpeq_epi8(_mm256_min_epu8(second, nine), second));
    // A byte is below 27 when the lesser of it and 26 is itself.
    return WideBits(_mm256_cmpeq_epi8(_mm256_min_epu8(first, highest_special), first),
                    _mm256_cmpeq_epi8(_mm256_min_epu8(second, highest_special), second));
  }
};

// NarrowChunk in one step, on processors that have AVX-512 for bytes.
struct WidestChunk {
  [[gnu::target("avx512bw")]] std::uint64_t operator()(const unsigned char* at, std::uint64_t& cr,
                                                       std::uint64_t& lf, ChunkMarks& marks) const {
    const __m512i bytes = _mm512_loadu_si512(at);
    cr = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kCr));
    lf = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kLf));
    marks.colon = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(':'));
    marks.up_to_nine = _mm512_cmple_epu8_mask(bytes, _mm512_set1_epi8('9'));
    return _mm512_cmple_epu8_mask(bytes, _mm512_set1_epi8(kCtrlZ));
  }
};

// How wide the processor looks at bytes: 0, 1 with AVX2, 2 with AVX-512 for bytes.
int ChunkWidth() {
  // The counts of zero bits that the marking takes at every chunk come with both
  // widths on every processor known, but are asked for all the same: LZCNT by the
  // processor's own word (CPUID 0x80000001, ECX bit 5), which not every compiler's
  // __builtin_cpu_supports asks.
  static const bool bits = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5)) != 0 &&
           __builtin_cpu_supports("bmi");
  }();
  static const int width = !bits                                ? 0
                           : __builtin_cpu_supports("avx512bw") ? 2
                           : __builtin_cpu_supports("avx2")     ? 1
                                                                : 0;
  return width;
}
#endif

// Where the line whose CR stands at `cr` begins, by the CRs marked before it from the
// line start `start` on.
std::size_t StartOfLineEndingAt(const std::uint64_t* words, std::size_t start, std::size_t cr) {
  std::size_t word = cr / 64;
  std::uint64_t bits = words[word] & BitsBelow(cr % 64);
  while (bits == 0) {
    if (word == start / 64) return start;
    bits = words[--word];
  }
  return word * 64 + 65 - static_cast<std::size_t>(std::countl_zero(bits));
}

// Where MarkPlainLines stands between two chunks.
struct MarkState {
  std::size_t line_start;  // where the line being looked at begins
  // Whether the chunk before ended with a CR, whose LF must be this chunk's first byte.
  std::uint64_t carry;
  // Whether the line at `line_start` began before the chunk before: only such a line can
  // be too long.
  bool maybe_long;
};

// MarkPlainLines for a chunk whose bytes below 27 are not CR LF pairs alone (its `low` and
// `lf` bits from `start` to the block's end): each such byte is looked at in turn, and a
// tab or another control byte is text. Returns whether the plain lines go on after the
// chunk; if not, `line_start` is where the first line that is not plain begins.
[[gnu::noinline]] bool MarkChunkByBytes(const unsigned char* buffer, std::size_t base,
                                        std::size_t start, std::size_t length, std::uint64_t low,
                                        std::uint64_t lf, std::uint64_t* words, MarkState& state) {
  std::size_t& line_start = state.line_start;
  std::uint64_t& carry = state.carry;
  std::uint64_t& word = words[base / 64];
  word = 0;
  if (carry != 0) {
    if ((lf & 1) == 0) {
      // The CR that ended the chunk before has no LF after it.
      words[base / 64 - 1] &= ~(std::uint64_t{1} << 63);
      line_start = StartOfLineEndingAt(words, start, base - 1);
      return false;
    }
    low &= ~std::uint64_t{1};
    carry = 0;
  }
  std::uint64_t ends = 0;
  while (low != 0) {
    const int k = std::countr_zero(low);
    const std::size_t at = base + static_cast<std::size_t>(k);
    if (kPlainTextByte[buffer[at]]) {
      low &= low - 1;
      continue;
    }
    // A line ends only at a CR LF, and holds at most kMaxTextLength bytes.
    if (buffer[at] != kCr || at + 1 >= length || buffer[at + 1] != kLf ||
        at - line_start > kMaxTextLength) {
      word = ends;
      return false;
    }
    ends |= std::uint64_t{1} << k;
    if (k == 63) carry = 1;
    line_start = at + 2;
    low &= ~(std::uint64_t{3} << k);
  }
  word = ends;
  state.maybe_long = ends == 0;
  return true;
}

// The plain lines from the line start `start` of the block's `length` bytes on, as
// ScanPlainLines finds them, with the CR of each marked in `words`, and every colon and
// every byte up to '9' of the chunks looked at in `marks`; returns where the line after
// the last of them begins.
// The bytes are looked at 64 at a time from the 64-byte boundary at or before `start`
// (the block is followed by zeros, so the last 64 can be too), and nearly always their
// only bytes below 27 are CR LF pairs.
template <typename Chunk>
[[gnu::always_inline]] inline std::size_t MarkPlainLines(const unsigned char* buffer,
                                                         std::size_t start, std::size_t length,
                                                         std::uint64_t* words,
                                                         const ByteMarks& marks, Chunk chunk) {
  // MarkState's, in locals that stay in registers; and the marks' words, which the
  // stores to `words` would otherwise make the compiler load again at every chunk.
  std::size_t line_start = start;
  std::uint64_t carry = 0;
  bool maybe_long = false;
  std::uint64_t* const colons = marks.colons;
  std::uint64_t* const up_to_nine = marks.up_to_nine;
  for (std::size_t base = start / 64 * 64; base < length; base += 64) {
    std::uint64_t cr;
    std::uint64_t lf;
    ChunkMarks chunk_marks;
    std::uint64_t low = chunk(buffer + base, cr, lf, chunk_marks);
    colons[base / 64] = chunk_marks.colon;
    up_to_nine[base / 64] = chunk_marks.up_to_nine;
    if (base < start || length - base < 64) [[unlikely]] {
      // Only the bytes from `start` to the end of the block.
      std::uint64_t here = ~std::uint64_t{0};
      if (base < start) here <<= start - base;
      if (length - base < 64) here &= BitsBelow(length - base);
      low &= here;
      cr &= here;
      lf &= here;
    }
    if (low != (cr | lf) || lf != ((cr << 1) | carry)) [[unlikely]] {
      MarkState state{line_start, carry, maybe_long};
      const bool more = MarkChunkByBytes(buffer, base, start, length, low, lf, words, state);
      line_start = state.line_start;
      if (!more) return line_start;
      carry = state.carry;
      maybe_long = state.maybe_long;
      continue;
    }
    // CR LF pairs alone: each CR ends a line.
    words[base / 64] = cr;
    if (cr == 0) {
      carry = 0;
      maybe_long = true;
      continue;
    }
    if (maybe_long) [[unlikely]] {
      if (base + static_cast<std::size_t>(std::countr_zero(cr)) - line_start > kMaxTextLength) {
        words[base / 64] = 0;
        return line_start;
      }
      maybe_long = false;
    }
    carry = cr >> 63;
    line_start = base + 65 - static_cast<std::size_t>(std::countl_zero(cr));
  }
  if (carry != 0) {
    // The block ends between a CR and its LF.
    words[(length - 1) / 64] &= ~(std::uint64_t{1} << 63);
    return StartOfLineEndingAt(words, start, length - 1);
  }
  return line_start;
}

[[gnu::noinline]] std::size_t MarkPlainLinesNarrow(const unsigned char* buffer, std::size_t start,
                                                   std::size_t length, std::uint64_t* words,
                                                   const ByteMarks& marks) {
  return MarkPlainLines(buffer, start, length, words, marks, NarrowChunk{});
}

#if defined(STARSIFT_WIDE_CHUNKS)
[[gnu::target("avx2,lzcnt,bmi"), gnu::noinline]] std::size_t MarkPlainLinesWide(
    const unsigned char* buffer, std::size_t start, std::size_t length, std::uint64_t* words,
    const ByteMarks& marks) {
  return MarkPlainLines(buffer, start, length, words, marks, WideChunk{});
}

[[gnu::target("avx512bw,lzcnt,bmi"), gnu::noinline]] std::size_t MarkPlainLinesWidest(
    const unsigned char* buffer, std::size_t start, std::size_t length, std::uint64_t* words,
    const ByteMarks& marks) {
  return MarkPlainLines(buffer, start, length, words, marks, WidestChunk{});
}
#endif

// How many of the line ends marked in `words` from byte `at` on, up to `most`, stand in the
// words up to `last_word`; `after` is set to the byte after the LF of the last of them.
template <typename PopCount>
[[gnu::always_inline]] inline std::size_t CountLineEndsFrom(const std::uint64_t* words,
                                                            std::size_t last_word, std::size_t at,
                                                            std::size_t most, std::size_t& after,
                                                            PopCount popcount) {
  std::size_t word = at / 64;
  std::uint64_t bits = words[word] & (~std::uint64_t{0} << (at % 64));
  std::size_t counted = 0;
  std::size_t last_counted = word;  // the last word that held one of those counted
  std::uint64_t last_bits = 0;
  for (;;) {
    const std::size_t here = popcount(bits);
    if (counted + here >= most) break;
    counted += here;
    if (here != 0) {
      last_counted = word;
      last_bits = bits;
    }
    if (++word > last_word) {
      if (counted != 0) {
        after = last_counted * 64 + 65 - static_cast<std::size_t>(std::countl_zero(last_bits));
      }
      return counted;
    }
    bits = words[word];
  }
  for (; counted + 1 < most; ++counted) bits &= bits - 1;
  after = word * 64 + static_cast<std::size_t>(std::countr_zero(bits)) + 2;
  return most;
}

struct PortablePopCount {
  std::size_t operator()(std::uint64_t bits) const {
    return static_cast<std::size_t>(std::popcount(bits));
  }
};

#if defined(STARSIFT_WIDE_CHUNKS)
struct MachinePopCount {
  [[gnu::target("popcnt")]] std::size_t operator()(std::uint64_t bits) const {
    return static_cast<std::size_t>(__builtin_popcountll(bits));
  }
};

[[gnu::target("popcnt")]] std::size_t CountLineEndsByMachine(const std::uint64_t* words,
                                                             std::size_t last_word, std::size_t at,
                                                             std::size_t most, std::size_t& after) {
  return CountLineEndsFrom(words, last_word, at, most, after, MachinePopCount{});
}

bool HasPopCount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#endif

// CountLineEndsFrom with the processor's own count of bits, where it has one: every
// card's end is found by it.
std::size_t CountLineEnds(const PlainLines& plain, std::size_t at, std::size_t most,
                          std::size_t& after) {
  after = at;
  if (most == 0 || at >= plain.end) return 0;
  const std::uint64_t* const words = plain.line_ends.data();
  const std::size_t last_word = (plain.end - 1) / 64;
#if defined(STARSIFT_WIDE_CHUNKS)
  if (HasPopCount()) return CountLineEndsByMachine(words, last_word, at, most, after);
#endif
  return CountLineEndsFrom(words, last_word, at, most, after, PortablePopCount{});
}

}  // namespace

bool FindPlainLines(CardFile& file, PlainLines& plain) {
  plain.block_offset = -1;
  // A word for each 64 bytes of the largest block, and one for the chunk it ends in.
  constexpr std::size_t kWords = kCardFileBlockSize / 64 + 2;
  if (plain.line_ends.size() < kWords) plain.line_ends.resize(kWords);
  if (plain.colons.size() < kWords) plain.colons.resize(kWords);
  if (plain.up_to_nine.size() < kWords) plain.up_to_nine.resize(kWords);
  if (file.position == file.length && !Refill(file)) return false;
  const unsigned char* const buffer = file.buffer.get();
  const std::size_t start = file.position;
  const std::size_t length = file.length;
  std::uint64_t* const words = plain.line_ends.data();
  const ByteMarks marks{plain.colons.data(), plain.up_to_nine.data()};
#if defined(STARSIFT_WIDE_CHUNKS)
  switch (ChunkWidth()) {
    case 2:
      plain.end = MarkPlainLinesWidest(buffer, start, length, words, marks);
      break;
    case 1:
      plain.end = MarkPlainLinesWide(buffer, start, length, words, marks);
      break;
    default:
      plain.end = MarkPlainLinesNarrow(buffer, start, length, words, marks);
  }
#else
  plain.end = MarkPlainLinesNarrow(buffer, start, length, words, marks);
#endif
  plain.block_offset = file.block_offset;
  plain.start = start;
  return plain.end > start;
}

std::size_t NthPlainLineEnd(const PlainLines& plain, std::size_t at, std::size_t count) {
  std::size_t after = 0;
  if (CountLineEnds(plain, at, count, after) < count || count == 0) return std::string_view::npos;
  return after - 2;
}

std::size_t CountPlainLines(const PlainLines& plain, std::size_t at, std::size_t most,
                            std::size_t& after) {
  return CountLineEnds(plain, at, most, after);
}

void PassPlainLines(CardFile& file, std::size_t to, std::size_t count) {
  file.position = to;
  if (count > 0) file.after_cr = false;
  file.line_number += static_cast<std::int64_t>(count);
}

std::optional<CardFailure> ReadTextLine(CardFile& file, Text& line) {
  line.clear();
  return AppendTextLine(file, line);
}

std::optional<CardFailure> ReadNumberField(CardFile& file, float& value) {
  // The usual field, a few digits alone on their line, is read in one step.
  const unsigned char* const start = file.buffer.get() + file.position;
  const unsigned char* const end = file.buffer.get() + file.length;
  const unsigned char* digits_end = start;
  while (digits_end < end && digits_end - start < 16 && *digits_end >= '0' && *digits_end <= '9') {
    ++digits_end;
  }
  if (digits_end > start && end - digits_end >= 2 && digits_end[0] == kCr && digits_end[1] == kLf) {
    value = ToSingle(NumericValue(std::string_view(reinterpret_cast<const char*>(start),
                                                   static_cast<std::size_t>(digits_end - start))));
    file.position = static_cast<std::size_t>(digits_end + 2 - file.buffer.get());
    ++file.line_number;
    file.after_cr = false;
    return std::nullopt;
  }
  SkipBlanks(file);
  if (PeekByte(file) == kEndOfFile) return PastEndFailure(file, kNumberPastEnd);
  Text field;
  bool after_lf = false;
  int ended_by = kEndOfFile;
  for (;;) {
    TakeFieldRun(file, field, after_lf);
    // The run stopped at the end of the block (the next is read), at a Ctrl-Z or at the
    // byte that ends the field.
    const int byte = PeekByte(file);
    if (byte == kEndOfFile) break;
    if (byte == ',' || byte == ' ' || (byte == kCr && !after_lf)) {
      ended_by = NextByte(file);
      break;
    }
  }
  if (ended_by == kCr) {
    if (PeekByte(file) == kLf) NextByte(file);
  } else if (ended_by == ' ') {
    SkipBlanks(file);
    if (PeekByte(file) == ',') {
      NextByte(file);
    } else if (PeekByte(file) == kCr) {
      NextByte(file);
      if (PeekByte(file) == kLf) NextByte(file);
    }
  }
  if (file.read_error != 0) return ReadFailure(file);
  value = ToSingle(NumericValue(field));
  return std::nullopt;
}
