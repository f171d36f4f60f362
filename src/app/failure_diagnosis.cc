#include "app/failure_diagnosis.h"

#include <cctype>
#include <cstring>

#include "app/printable_argument.h"

std::string CardFilePath(std::string_view directory, std::string_view name) {
  std::string path;
  if (!directory.empty() && directory != ".") {
    path = PrintableArgument(directory);
    if (!path.ends_with('/')) path += '/';
  }
  return path + PrintableArgument(name);
}

std::string FileLinePrefix(std::string_view directory, std::string_view name, std::int64_t line) {
  std::string prefix = CardFilePath(directory, name);
  if (line > 0) prefix += ":" + std::to_string(line);
  return prefix + ": ";
}

std::string LineEndAdvice(const CardFileShape& shape, std::string_view path) {
  const LineFinding& lf = shape.lf_only_ends;
  if (lf.count == 0) return {};
  const std::string fix = "; card files need CR LF, e.g. unix2dos " + std::string(path);
  if (shape.crlf_ends.count == 0) return "the file has LF line ends" + fix;
  return std::to_string(lf.count) + " of the file's " +
         std::to_string(lf.count + shape.crlf_ends.count) +
         " line ends are LF only, the first on line " + std::to_string(lf.first_line) + fix;
}

std::string SystemErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

namespace {

// Why the read failed, with the fix when there is an obvious one; empty when there is
// nothing to add to the message.
std::string Cause(const CardFailure& failure, const CardFileShape& shape,
                  std::string_view directory) {
  // A file changed or a system call that failed tells the cause itself, whatever the file
  // holds.
  if (failure.file_changed) return "the file changed since it was first read";
  if (failure.system_error != 0) return SystemErrorText(failure.system_error);
  std::string advice = LineEndAdvice(shape, CardFilePath(directory, failure.file));
  if (!advice.empty()) return advice;
  if (failure.message == kFileNotFound) return "no file of that name, in any letter case";
  // Every other access error carries its system error: this is a folder, FIFO or device.
  if (failure.message == kPathFileAccessError) return "not a regular file";
  if (failure.expected.empty()) return {};
  if (failure.message == kInputPastEndOfFile) {
    return "the file ends where " + failure.expected + " should be";
  }
  return "expected " + failure.expected;
}

}  // namespace

std::string DescribeFailure(const CardFailure& failure, const CardFileShape& shape,
                            std::string_view directory) {
  const std::string cause = Cause(failure, shape, directory);
  std::string description(failure.message);
  if (!cause.empty()) description += " (" + cause + ")";
  return description;
}

std::string DiagnoseFailure(const CardFailure& failure, const CardFileShape& shape,
                            std::string_view directory) {
  return FileLinePrefix(directory, failure.file, failure.line) +
         DescribeFailure(failure, shape, directory);
}
