#include "data/card_text_file_name.h"

#include <cstdio>

std::string CardTextFileName(std::int64_t file_number) {
  if (file_number < 0) {
    char name[32];
    std::snprintf(name, sizeof name, "cardra.%03lld", static_cast<long long>(file_number));
    return name;
  }
  // Written digit by digit: a listing asks for the name of every file it opens, and a
  // formatted print costs more than the rest of the name's making.
  char digits[20];
  std::size_t count = 0;
  auto left = static_cast<std::uint64_t>(file_number);
  do {
    digits[count++] = static_cast<char>('0' + left % 10);
    left /= 10;
  } while (left != 0);
  while (count < 3) digits[count++] = '0';
  std::string name = "cardra.";
  while (count > 0) name += digits[--count];
  return name;
}
