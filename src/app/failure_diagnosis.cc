#include "app/failure_diagnosis.h"

#include <cctype>
#include <cstring>

#include "app/command_line.h"

namespace {

// What the system says of its error, such as "too many open files".
std::string SystemErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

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

std::string DiagnoseFailure(const CardFailure& failure, const CardFileShape& shape,
                            std::string_view directory) {
  // A system call that failed tells the cause itself, whatever the file holds.
  std::string cause = failure.system_error != 0
                          ? SystemErrorText(failure.system_error)
                          : LineEndAdvice(shape, CardFilePath(directory, failure.file));
  if (cause.empty()) {
    if (failure.message == kFileNotFound) {
      cause = "no file of that name, in any letter case";
    } else if (failure.message == kPathFileAccessError) {
      cause = "not a regular file that can be read";
    } else if (failure.message == kInputPastEndOfFile && !failure.expected.empty()) {
      cause = "the file ends where " + failure.expected + " should be";
    } else if (!failure.expected.empty()) {
      cause = "expected " + failure.expected;
    }
  }
  std::string diagnosis = FileLinePrefix(directory, failure.file, failure.line);
  diagnosis += failure.message;
  if (!cause.empty()) diagnosis += " (" + cause + ")";
  return diagnosis;
}
