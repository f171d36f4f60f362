// The system calls through which the card reader opens and reads files, as free
// functions chosen at link time: the program links the real ones (system_calls.cc), the
// data module's tests a scripted set (scripted_system_calls.cc) that can make any one
// call fail. Each is the bare call: a caller retries after EINTR itself.
#pragma once

#include <sys/types.h>

#include <cstddef>

// open(2) of `path` with `flags`: a descriptor, or -1 with errno set.
int OpenFile(const char* path, int flags);

// read(2) of up to `size` bytes: how many were read, 0 at the end, or -1 with errno set.
ssize_t ReadFile(int descriptor, void* buffer, std::size_t size);

// pread(2) of up to `size` bytes from file offset `offset`: as ReadFile.
ssize_t ReadFileAt(int descriptor, void* buffer, std::size_t size, off_t offset);
