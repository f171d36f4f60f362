// Why the card files could not be read: what the fatal error stop shows, and what a
// diagnosis tells about the place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The messages of a failed read.
constexpr std::string_view kFileNotFound = "File not found";
constexpr std::string_view kInputPastEndOfFile = "Input past end of file";
constexpr std::string_view kSubscriptOutOfRange = "Subscript out of range";
constexpr std::string_view kPathFileAccessError = "Path/File access error";
constexpr std::string_view kOutOfMemory = "Out of memory";

// Where a failure happened, shown as "SSSS:OOOO". Each failure site has its own code.
struct FailureSite {
  std::uint16_t segment;
  std::uint16_t offset;
};

struct CardFailure {
  std::string_view message;  // one of the messages above
  FailureSite site;
  std::string file;       // the file's name as it was asked for, such as "cardra.002"
  std::int64_t line = 0;  // the line being read, counted from 1; 0 before any read
  std::string expected;   // what the file should have held there, such as "line 3 of card 31"
  // The errno of the system call that failed on the file (ENOMEM when memory ran out
  // while it was read), or 0 when the file itself is at fault.
  int system_error = 0;
  bool file_changed = false;  // the file read again is not the one first read by that name
};
