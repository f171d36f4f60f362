// Where an entry stands in the card files, for the JSON printer.
#pragma once

#include <cstdint>
#include <string_view>

struct EntryPlace {
  std::string_view file;  // the card-text file's name as it is in the folder
  std::int64_t line = 0;  // the line of that file that holds the entry's "Rating: " line
};
