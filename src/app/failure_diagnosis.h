// The diagnosis of a failed read in one line: where it stopped, why, and the fix when
// there is an obvious one. Written to standard error after the fatal error stop, and by
// --print and --check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/card_failure.h"
#include "data/card_file_shape.h"

// The name a file of the collection goes by in messages: the name alone in the current
// folder, otherwise the folder and the name ("cards/card.ovv"), controls shown as "?".
std::string CardFilePath(std::string_view directory, std::string_view name);

// "PATH:LINE: " (or "PATH: " before any line was read).
std::string FileLinePrefix(std::string_view directory, std::string_view name, std::int64_t line);

// "PATH:LINE: <message> (<cause; fix>)", such as
// "card.ovv:4: Input past end of file (the file has LF line ends; card files need CR LF,
// e.g. unix2dos card.ovv)". `shape` is what a raw pass over the failed file found; LF
// line ends, the likely cause of most failures, come first, unless a system call failed:
// then its error is the cause, as in "cardra.002: Path/File access error (too many open
// files)".
std::string DiagnoseFailure(const CardFailure& failure, const CardFileShape& shape,
                            std::string_view directory);

// DiagnoseFailure without the place: "Input past end of file (the file has LF line
// ends; ...)".
std::string DescribeFailure(const CardFailure& failure, const CardFileShape& shape,
                            std::string_view directory);

// What the system says of an errno, in lower case as in the middle of a message:
// "permission denied", "too many open files".
std::string SystemErrorText(int error);

// The fix for a file with LF-only line ends, or nothing when it has none:
// "the file has LF line ends; card files need CR LF, e.g. unix2dos PATH", or for a mix
// "N of the file's M line ends are LF only, the first on line L; ...".
std::string LineEndAdvice(const CardFileShape& shape, std::string_view path);
