// The text of --match: written in the locale's encoding, looked for in code page 437.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "common/text.h"

// Why a --match text was refused, as a message for the user.
struct MatchTextRefusal {
  std::string message;
};

// The argument, read character by character in the encoding of the locale's LC_CTYPE
// (mbrtowc), as code page 437: ASCII as itself and every other character as the byte
// whose glyph it is (Cp437Code). An empty argument, one that is not text in the locale's
// encoding, and one holding a character that code page 437 lacks are refused, naming it.
std::variant<Text, MatchTextRefusal> ReadMatchText(std::string_view argument);
