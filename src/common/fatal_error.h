// The fatal error stop: how every unrecoverable error ends the program.
#pragma once

#include <cstdint>
#include <string_view>

// The messages of the fatal error stop.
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

// Writes, at the cursor and in the colours in force, a line end, then
// "<message> in module RATINGS  at address SSSS:OOOO" and a line end, then a line end
// and "Hit any key to return to system". After a short pause it discards the keys
// already waiting, waits for one key, ends the line and ends the program with status 1.
[[noreturn]] void FatalErrorStop(std::string_view message, FailureSite site);
