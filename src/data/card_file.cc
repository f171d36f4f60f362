#include "data/card_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/fatal_error.h"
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

struct CardFile {
  int descriptor = -1;
  bool ended = false;  // physical end or Ctrl-Z reached
  std::size_t position = 0;
  std::size_t length = 0;
  unsigned char buffer[64 * 1024];
};

CardFile g_file;

bool Refill() {
  if (g_file.ended || g_file.descriptor < 0) return false;
  ssize_t count;
  do {
    count = read(g_file.descriptor, g_file.buffer, sizeof g_file.buffer);
  } while (count < 0 && errno == EINTR);
  if (count < 0) FatalErrorStop(kPathFileAccessError, kReadAccess);
  if (count == 0) {
    g_file.ended = true;
    return false;
  }
  g_file.position = 0;
  g_file.length = static_cast<std::size_t>(count);
  return true;
}

inline int PeekByte() {
  if (g_file.position == g_file.length && !Refill()) return kEndOfFile;
  const unsigned char byte = g_file.buffer[g_file.position];
  if (byte == kCtrlZ) {
    g_file.ended = true;
    g_file.position = g_file.length;
    return kEndOfFile;
  }
  return byte;
}

inline int NextByte() {
  const int byte = PeekByte();
  if (byte != kEndOfFile) ++g_file.position;
  return byte;
}

inline void Keep(Text& text, int byte) {
  if (text.size() < kMaxTextLength) text.push_back(static_cast<char>(byte));
}

// Bytes that need no decision in a text line: everything but NUL, LF, CR and Ctrl-Z.
constexpr auto kPlainTextByte = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  for (std::size_t special : {0u, 10u, 13u, 26u}) plain[special] = false;
  return plain;
}();

// Whether any of the eight bytes of a word is below 27, so that it may be NUL, LF, CR or
// Ctrl-Z; text bytes are almost all above.
inline bool MayHoldSpecial(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return ((word - kOnes * 27) & ~word & kHighBits) != 0;
}

// Takes the run of plain bytes at the read position into the text in one piece (as far as
// the text has room). Most of a file is such runs, so lines are not read byte by byte.
// Returns whether any byte was taken.
bool TakePlainRun(Text& text) {
  if (g_file.position == g_file.length && !Refill()) return false;
  const unsigned char* start = g_file.buffer + g_file.position;
  const unsigned char* end = g_file.buffer + g_file.length;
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
  const std::size_t room = kMaxTextLength - std::min(text.size(), kMaxTextLength);
  text.append(reinterpret_cast<const char*>(start), std::min(run, room));
  g_file.position += run;
  return true;
}

// The entry of the current directory whose name equals `name` but for letter case.
std::string FindIgnoringCase(const std::string& name) {
  std::string found;
  DIR* directory = opendir(".");
  if (directory == nullptr) return found;
  while (dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(directory);
  return found;
}

}  // namespace

void OpenCardFile(const std::string& name) {
  CloseCardFile();
  int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT) {
    const std::string other = FindIgnoringCase(name);
    if (other.empty()) FatalErrorStop(kFileNotFound, kOpenNotFound);
    descriptor = open(other.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (descriptor < 0) FatalErrorStop(kPathFileAccessError, kOpenAccess);
  struct stat status {};
  // Only regular files: a directory cannot be read, and a device could never end.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    FatalErrorStop(kPathFileAccessError, kOpenAccess);
  }
  g_file.descriptor = descriptor;
  g_file.ended = false;
  g_file.position = 0;
  g_file.length = 0;
}

void CloseCardFile() {
  if (g_file.descriptor >= 0) close(g_file.descriptor);
  g_file.descriptor = -1;
  g_file.ended = true;
  g_file.position = 0;
  g_file.length = 0;
}

Text ReadTextLine() {
  Text line;
  ReadTextLineInto(line);
  return line;
}

void ReadTextLineInto(Text& line) {
  if (PeekByte() == kEndOfFile) FatalErrorStop(kInputPastEndOfFile, kLinePastEnd);
  line.clear();
  bool after_lf = false;
  for (;;) {
    if (TakePlainRun(line)) {
      after_lf = false;
      // The usual line end, CR LF, taken in one step.
      if (g_file.length - g_file.position >= 2 && g_file.buffer[g_file.position] == kCr &&
          g_file.buffer[g_file.position + 1] == kLf) {
        g_file.position += 2;
        return;
      }
    }
    const int byte = NextByte();
    if (byte == kEndOfFile) break;
    if (byte == kCr && !after_lf) {
      if (PeekByte() == kLf) NextByte();
      break;
    }
    if (byte == 0) continue;
    Keep(line, byte);
    after_lf = byte == kLf;
  }
}

float ReadNumberField() {
  while (PeekByte() == ' ') NextByte();
  if (PeekByte() == kEndOfFile) FatalErrorStop(kInputPastEndOfFile, kNumberPastEnd);
  Text field;
  bool after_lf = false;
  int ended_by = kEndOfFile;
  for (int byte = NextByte(); byte != kEndOfFile; byte = NextByte()) {
    if ((byte == kCr && !after_lf) || byte == ',' || byte == ' ') {
      ended_by = byte;
      break;
    }
    Keep(field, byte);
    after_lf = byte == kLf;
  }
  if (ended_by == kCr) {
    if (PeekByte() == kLf) NextByte();
  } else if (ended_by == ' ') {
    while (PeekByte() == ' ') NextByte();
    if (PeekByte() == ',') {
      NextByte();
    } else if (PeekByte() == kCr) {
      NextByte();
      if (PeekByte() == kLf) NextByte();
    }
  }
  return ToSingle(NumericValue(field));
}
