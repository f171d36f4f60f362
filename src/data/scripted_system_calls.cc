#include "data/scripted_system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "data/system_calls.h"

namespace {

struct Script {
  std::int64_t failing_call = 0;
  int error = 0;
  std::int64_t calls = 0;
  std::string failed_path;
  std::vector<std::string> call_paths;     // what each call opened; empty for a read
  std::map<int, std::string> descriptors;  // the path each open descriptor was opened by
};

Script& TheScript() {
  static Script script;
  return script;
}

// Counts a call; true when this is the one to fail, with errno set.
bool FailsNow(const std::string& path, bool is_open) {
  Script& script = TheScript();
  ++script.calls;
  script.call_paths.push_back(is_open ? path : std::string());
  if (script.calls != script.failing_call) return false;
  script.failed_path = path;
  errno = script.error;
  return true;
}

}  // namespace

void ScriptSystemCallFailure(std::int64_t call, int error) {
  Script& script = TheScript();
  script.failing_call = call;
  script.error = error;
  script.calls = 0;
  script.failed_path.clear();
  script.call_paths.clear();
}

std::int64_t SystemCallsMade() {
  return TheScript().calls;
}

std::string FailedCallPath() {
  return TheScript().failed_path;
}

std::string OpenedPath(std::int64_t call) {
  const Script& script = TheScript();
  if (call < 1 || call > static_cast<std::int64_t>(script.call_paths.size())) return {};
  return script.call_paths[static_cast<std::size_t>(call - 1)];
}

int OpenFile(const char* path, int flags) {
  if (FailsNow(path, true)) return -1;
  const int descriptor = open(path, flags);
  if (descriptor >= 0) TheScript().descriptors[descriptor] = path;
  return descriptor;
}

namespace {

// Counts a read of the descriptor; true when it is the one to fail.
bool ReadFailsNow(int descriptor) {
  const auto known = TheScript().descriptors.find(descriptor);
  return FailsNow(known == TheScript().descriptors.end() ? std::string() : known->second, false);
}

}  // namespace

ssize_t ReadFile(int descriptor, void* buffer, std::size_t size) {
  if (ReadFailsNow(descriptor)) return -1;
  return read(descriptor, buffer, size);
}

ssize_t ReadFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) {
  if (ReadFailsNow(descriptor)) return -1;
  return pread(descriptor, buffer, size, offset);
}
