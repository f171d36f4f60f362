/*
 * Turns a --match argument from the locale's multibyte encoding into code page 437, one character
 * at a time, and stops at the first it cannot take. LC_CTYPE must be set before the call.
 */
#include "app/match_argument.h"

#include <langinfo.h>

#include <cwchar>

#include "app/printable_argument.h"
#include "console/cp437.h"

std::variant<Text, MatchTextRefusal> ReadMatchText(std::string_view argument) {
  const std::string shown = "--match " + QuotedArgument(argument);
  if (argument.empty()) {
    return MatchTextRefusal{shown + " looks for nothing: give a text, such as --match=Kestrel"};
  }
  Text text;
  std::mbstate_t state{};
  for (std::size_t i = 0; i < argument.size();) {
    wchar_t wide = 0;
    const std::size_t length =
        std::mbrtowc(&wide, argument.data() + i, argument.size() - i, &state);
    // mbrtowc returns -1 for an invalid sequence and -2 for one cut off by the argument's end.
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      return MatchTextRefusal{shown + " is not text in the locale's character set (" +
                              nl_langinfo(CODESET) + "); set LC_ALL or LANG to the one it is in"};
    }
    // A length of 0 would leave i in place and loop forever.
    const std::size_t taken = length == 0 ? 1 : length;  // a NUL, which no argument holds
    const auto code = Cp437Code(static_cast<char32_t>(wide));
    if (!code) {
      return MatchTextRefusal{shown + " holds " + QuotedArgument(argument.substr(i, taken)) +
                              ", which code page 437 does not have"};
    }
    // In UTF-8, é takes two bytes, so i moves by 2 while one byte, 0x82, is added.
    text.push_back(static_cast<char>(*code));
    i += taken;
  }
  return text;
}
