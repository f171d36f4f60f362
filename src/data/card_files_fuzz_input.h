// Shared by the fuzz targets that read card files: a scratch folder as the current one,
// and fuzz input written out as a collection's files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Makes a fresh temporary folder the current one, for the files each input writes.
inline void EnterFuzzScratchFolder() {
  char pattern[] = "/tmp/starsift-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
}

// Cuts the bytes at each byte 255 into the contents of "card.inf", "card.ovv",
// "cardra.001", "cardra.002" and "cardra.003", in that order, and writes them to the
// current folder; files the bytes do not reach are removed. Returns the contents.
inline std::vector<std::string> WriteCardFiles(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kFileNames[] = {"card.inf", "card.ovv", "cardra.001", "cardra.002",
                                        "cardra.003"};
  std::vector<std::string> files(1);
  for (std::size_t at = 0; at < size; ++at) {
    if (data[at] == 0xFF && files.size() < std::size(kFileNames)) {
      files.emplace_back();
    } else {
      files.back().push_back(static_cast<char>(data[at]));
    }
  }
  for (std::size_t f = 0; f < std::size(kFileNames); ++f) {
    unlink(kFileNames[f]);
    if (f < files.size()) std::ofstream(kFileNames[f], std::ios::binary) << files[f];
  }
  return files;
}
