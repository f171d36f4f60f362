/*
 * Collects output in `pending` and passes it to write in as many calls as it takes. A kept error
 * makes both functions return false from then on, and WriteAll empties `pending` either way.
 */
#include "app/output_stream.h"

#include <unistd.h>

#include <cerrno>

bool WriteIfFull(OutputStream& stream) {
  return stream.pending.size() < kOutputBlockSize ? stream.error == 0 : WriteAll(stream);
}

bool WriteAll(OutputStream& stream) {
  std::size_t written = 0;
  while (stream.error == 0 && written < stream.pending.size()) {
    const ssize_t count =
        write(stream.descriptor, stream.pending.data() + written, stream.pending.size() - written);
    if (count < 0) {
      // EINTR leaves `error` at 0, so the loop tries the same bytes again.
      if (errno != EINTR) stream.error = errno;
      continue;
    }
    written += static_cast<std::size_t>(count);
  }
  stream.pending.clear();
  return stream.error == 0;
}
