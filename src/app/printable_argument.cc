#include "app/printable_argument.h"

std::string PrintableArgument(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) c = '?';
  }
  return shown;
}

std::string QuotedArgument(std::string_view argument) {
  return "'" + PrintableArgument(argument) + "'";
}
