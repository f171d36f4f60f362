// Output gathered into large blocks and written to a file descriptor.
#pragma once

#include <cstddef>
#include <string>

struct OutputStream {
  int descriptor = 1;
  std::string pending;
  int error = 0;  // errno of the first write that failed; nothing more is written after it
};

// How much output is gathered before it is written.
constexpr std::size_t kOutputBlockSize = 256 * 1024;

// Writes the pending output once it has grown to a block; false once a write failed.
bool WriteIfFull(OutputStream& stream);

// Writes all the pending output; false once a write failed.
bool WriteAll(OutputStream& stream);
