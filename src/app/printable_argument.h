// Arguments and names from the command line as they can be shown in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// An argument as it can be shown in a message: controls would act on the terminal, so
// they, and bytes that are not UTF-8, show as C escapes: "\t", "\n", "\r" and "\xHH"
// ("\x1b" for Esc), with a backslash shown as "\\" so that the escapes stay unambiguous.
// Printable ASCII and UTF-8 characters other than controls stay as they are.
std::string PrintableArgument(std::string_view argument);

// PrintableArgument in single quotes, as messages quote what the user wrote: 'cards',
// with a quote inside shown as "\'".
std::string QuotedArgument(std::string_view argument);

// The length of the well-formed UTF-8 character of two to four bytes at the start of
// `text`, or 0 when it does not start with one.
std::size_t Utf8CharacterLength(std::string_view text);
