#include "data/card_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/numeric_value.h"
#include "common/rounding.h"

namespace {

constexpr int kEndOfFile = -1;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;

constexpr FailureSite kOpenNotFound{0x0001, 0x0010};
constexpr FailureSite kOpenAccess{0x0001, 0x0011};
constexpr FailureSite kReadAccess{0x0001, 0x0012};
constexpr FailureSite kLinePastEnd{0x0001, 0x0020};
constexpr FailureSite kNumberPastEnd{0x0001, 0x0030};

CardFailure Failure(const CardFile& file, std::string_view message, FailureSite site) {
  return CardFailure{message, site, file.name, file.line_number, {}};
}

// Reads the next block. False at the end of the file; a read error is kept in `failure`.
bool Refill(CardFile& file, std::optional<CardFailure>& failure) {
  if (file.ended || file.descriptor < 0) return false;
  ssize_t count;
  do {
    count = read(file.descriptor, file.buffer.get(), kCardFileBlockSize);
  } while (count < 0 && errno == EINTR);
  if (file.progress != nullptr) file.progress();
  if (count <= 0) {
    if (count < 0) failure = Failure(file, kPathFileAccessError, kReadAccess);
    file.ended = true;
    file.position = file.length = 0;
    return false;
  }
  file.position = 0;
  file.length = static_cast<std::size_t>(count);
  return true;
}

// The physical line count follows CR, LF and CR LF line ends alike.
inline void CountLineEnd(CardFile& file, int byte) {
  if (byte == kCr || (byte == kLf && !file.after_cr)) ++file.line_number;
  file.after_cr = byte == kCr;
}

inline int PeekByte(CardFile& file, std::optional<CardFailure>& failure) {
  if (file.position == file.length && !Refill(file, failure)) return kEndOfFile;
  const unsigned char byte = file.buffer[file.position];
  if (byte == kCtrlZ) {
    file.ended = true;
    file.position = file.length;
    return kEndOfFile;
  }
  return byte;
}

inline int NextByte(CardFile& file, std::optional<CardFailure>& failure) {
  const int byte = PeekByte(file, failure);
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
  for (const std::size_t special :
       {std::size_t{0}, std::size_t{10}, std::size_t{13}, std::size_t{26}}) {
    plain[special] = false;
  }
  return plain;
}();

// Whether any of the eight bytes of a word is below 27, so that it may be NUL, LF, CR or
// Ctrl-Z; text bytes are almost all above.
inline bool MayHoldSpecial(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return ((word - kOnes * 27) & ~word & kHighBits) != 0;
}

// Takes the run of plain bytes at the read position into the text in one piece, as far
// as the line has room (`kept` bytes of it are already in the text). Most of a file is
// such runs, so lines are not read byte by byte. Returns whether any byte was taken.
bool TakePlainRun(CardFile& file, Text& text, std::size_t& kept,
                  std::optional<CardFailure>& failure) {
  if (file.position == file.length && !Refill(file, failure)) return false;
  const unsigned char* start = file.buffer.get() + file.position;
  const unsigned char* end = file.buffer.get() + file.length;
  const unsigned char* run_end = start;
  for (;;) {
    // Eight bytes at a time while none of them can be special.
    std::uint64_t word;
    while (end - run_end >= 8 && (std::memcpy(&word, run_end, 8), !MayHoldSpecial(word))) {
      run_end += 8;
    }
    if (run_end == end || !kPlainTextByte[*run_end]) break;
    ++run_end;
  }
  const auto run = static_cast<std::size_t>(run_end - start);
  if (run == 0) return false;
  const std::size_t taken = std::min(run, kMaxTextLength - kept);
  text.append(reinterpret_cast<const char*>(start), taken);
  kept += taken;
  file.position += run;
  file.after_cr = false;
  return true;
}

// The entry of `directory` whose name equals `name` but for letter case.
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
  std::string found;
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return found;
  while (dirent* entry = readdir(folder)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(folder);
  return found;
}

int OpenWithoutBlocking(const std::string& directory, const std::string& name) {
  const std::string path = directory.empty() || directory == "." ? name : directory + "/" + name;
  // Without O_NONBLOCK a FIFO with no writer would hang the open for ever.
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

CardFile::CardFile(CardFile&& other) noexcept {
  *this = std::move(other);
}

CardFile& CardFile::operator=(CardFile&& other) noexcept {
  if (this == &other) return *this;
  if (descriptor >= 0) close(descriptor);
  descriptor = std::exchange(other.descriptor, -1);
  name = std::move(other.name);
  line_number = other.line_number;
  progress = other.progress;
  ended = std::exchange(other.ended, true);
  after_cr = other.after_cr;
  position = std::exchange(other.position, 0);
  length = std::exchange(other.length, 0);
  buffer = std::move(other.buffer);
  return *this;
}

CardFile::~CardFile() {
  if (descriptor >= 0) close(descriptor);
}

std::variant<CardFile, CardFailure> OpenCardFile(const std::string& directory,
                                                 const std::string& name, ReadProgress progress) {
  CardFile file;
  file.name = name;
  file.line_number = 0;
  int descriptor = OpenWithoutBlocking(directory, name);
  if (descriptor < 0 && errno == ENOENT) {
    const std::string other = FindIgnoringCase(directory, name);
    if (!other.empty()) descriptor = OpenWithoutBlocking(directory, other);
    // A name that leads nowhere, such as a dangling link, is a file that is not there.
    if (descriptor < 0 && (other.empty() || errno == ENOENT)) {
      return Failure(file, kFileNotFound, kOpenNotFound);
    }
  }
  if (descriptor < 0) return Failure(file, kPathFileAccessError, kOpenAccess);
  file.descriptor = descriptor;
  struct stat status {};
  // Only regular files: a directory cannot be read, and a FIFO or a device could never end.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failure(file, kPathFileAccessError, kOpenAccess);
  }
  file.buffer = std::make_unique_for_overwrite<unsigned char[]>(kCardFileBlockSize);
  file.progress = progress;
  file.line_number = 1;
  file.ended = false;
  return file;
}

std::optional<CardFailure> RewindCardFile(CardFile& file) {
  if (lseek(file.descriptor, 0, SEEK_SET) != 0) {
    return Failure(file, kPathFileAccessError, kReadAccess);
  }
  file.line_number = 1;
  file.ended = false;
  file.after_cr = false;
  file.position = file.length = 0;
  return std::nullopt;
}

namespace {

// The usual line: plain bytes and CR LF, all in the block already read. Taken without
// setting up for a failure, which costs more than the line itself. False, with nothing
// taken, for any other line.
inline bool TakeWholePlainLine(CardFile& file, Text& text) {
  const unsigned char* start = file.buffer.get() + file.position;
  const unsigned char* end = file.buffer.get() + file.length;
  const unsigned char* run_end = start;
  std::uint64_t word;
  while (end - run_end >= 8 && (std::memcpy(&word, run_end, 8), !MayHoldSpecial(word))) {
    run_end += 8;
  }
  while (run_end < end && kPlainTextByte[*run_end]) ++run_end;
  if (end - run_end < 2 || run_end[0] != kCr || run_end[1] != kLf) return false;
  const auto run = static_cast<std::size_t>(run_end - start);
  if (run > kMaxTextLength) return false;
  text.append(reinterpret_cast<const char*>(start), run);
  file.position += run + 2;
  ++file.line_number;
  file.after_cr = false;
  return true;
}

// Every other line, byte by byte where needed.
[[gnu::noinline]] std::optional<CardFailure> AppendAnyTextLine(CardFile& file, Text& text) {
  std::optional<CardFailure> failure;
  if (PeekByte(file, failure) == kEndOfFile) {
    return failure ? failure : Failure(file, kInputPastEndOfFile, kLinePastEnd);
  }
  std::size_t kept = 0;
  bool after_lf = false;
  for (;;) {
    if (TakePlainRun(file, text, kept, failure)) {
      after_lf = false;
      // The usual line end, CR LF, taken in one step.
      if (file.length - file.position >= 2 && file.buffer[file.position] == kCr &&
          file.buffer[file.position + 1] == kLf) {
        file.position += 2;
        ++file.line_number;
        return std::nullopt;
      }
    }
    const int byte = NextByte(file, failure);
    if (byte == kEndOfFile) break;
    if (byte == kCr && !after_lf) {
      if (PeekByte(file, failure) == kLf) {
        ++file.position;
        file.after_cr = false;
      }
      break;
    }
    if (byte == 0) continue;
    if (kept < kMaxTextLength) {
      text.push_back(static_cast<char>(byte));
      ++kept;
    }
    after_lf = byte == kLf;
  }
  return failure;
}

}  // namespace

std::optional<CardFailure> AppendTextLine(CardFile& file, Text& text) {
  if (file.position < file.length && TakeWholePlainLine(file, text)) return std::nullopt;
  return AppendAnyTextLine(file, text);
}

std::optional<CardFailure> ReadTextLine(CardFile& file, Text& line) {
  line.clear();
  return AppendTextLine(file, line);
}

std::optional<CardFailure> ReadNumberField(CardFile& file, float& value) {
  std::optional<CardFailure> failure;
  while (PeekByte(file, failure) == ' ') NextByte(file, failure);
  if (PeekByte(file, failure) == kEndOfFile) {
    return failure ? failure : Failure(file, kInputPastEndOfFile, kNumberPastEnd);
  }
  Text field;
  bool after_lf = false;
  int ended_by = kEndOfFile;
  for (int byte = NextByte(file, failure); byte != kEndOfFile; byte = NextByte(file, failure)) {
    if ((byte == kCr && !after_lf) || byte == ',' || byte == ' ') {
      ended_by = byte;
      break;
    }
    if (field.size() < kMaxTextLength) field.push_back(static_cast<char>(byte));
    after_lf = byte == kLf;
  }
  if (ended_by == kCr) {
    if (PeekByte(file, failure) == kLf) NextByte(file, failure);
  } else if (ended_by == ' ') {
    while (PeekByte(file, failure) == ' ') NextByte(file, failure);
    if (PeekByte(file, failure) == ',') {
      NextByte(file, failure);
    } else if (PeekByte(file, failure) == kCr) {
      NextByte(file, failure);
      if (PeekByte(file, failure) == kLf) NextByte(file, failure);
    }
  }
  if (failure) return failure;
  value = ToSingle(NumericValue(field));
  return std::nullopt;
}
