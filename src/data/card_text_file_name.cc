#include "data/card_text_file_name.h"

#include <cstdio>

std::string CardTextFileName(std::int64_t file_number) {
  char name[32];
  std::snprintf(name, sizeof name, "cardra.%03lld", static_cast<long long>(file_number));
  return name;
}
