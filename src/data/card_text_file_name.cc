#include "data/card_text_file_name.h"

std::string CardTextFileName(std::int64_t file_number) {
  // std::to_string rather than a formatted print: a listing asks for the name of every
  // file it opens. Zeros go after the sign, as "%03lld" puts them.
  std::string number = std::to_string(file_number);
  const std::size_t sign = file_number < 0 ? 1 : 0;
  if (number.size() < 3) number.insert(sign, 3 - number.size(), '0');
  return "cardra." + number;
}
