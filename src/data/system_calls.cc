/*
 * Forwards its arguments unchanged, so results and errno reach the caller as the system call left
 * them.
 */
#include "data/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

int OpenFile(const char* path, int flags) {
  // No mode is passed, so `flags` must not include O_CREAT.
  return open(path, flags);
}

ssize_t ReadFile(int descriptor, void* buffer, std::size_t size) {
  return read(descriptor, buffer, size);
}

ssize_t ReadFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) {
  return pread(descriptor, buffer, size, offset);
}
