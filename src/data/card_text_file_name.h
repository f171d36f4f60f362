// The names of a collection's card-text files.
#pragma once

#include <cstdint>
#include <string>

// "cardra." and the file number with leading zeros to three digits ("cardra.001");
// from 1000 on the number is written in full ("cardra.1000").
std::string CardTextFileName(std::int64_t file_number);
