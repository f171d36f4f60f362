// Card-text files opened, their first block read and indexed, on threads of their own a
// few files ahead of the reader, so that reading the cards does not wait on the system
// at every file. What the reader takes is what OpenCardFile and the first read would
// have given it: the open file with its first block, or the failure to open it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "data/card_failure.h"
#include "data/card_file.h"

// The thread and the files it holds ready. Moves, never copies; when it goes, its
// thread is stopped and the files it holds are closed. An empty one reads nothing ahead.
struct CardFileReadAhead {
  struct Shared;

  CardFileReadAhead();
  CardFileReadAhead(CardFileReadAhead&& other) noexcept;
  CardFileReadAhead& operator=(CardFileReadAhead&& other) noexcept;
  ~CardFileReadAhead();

  std::unique_ptr<Shared> shared;
};

// Starts reading ahead the card-text files numbered `first` to `last` of `directory`, in
// that order. Nothing is read ahead when first > last, or when no thread can be started.
CardFileReadAhead StartReadAhead(std::string directory, std::int64_t first, std::int64_t last);

// The card-text file `file_number`, read with `progress`: the one read ahead when it is
// the next of them and ready, otherwise opened here and now (never waiting for a thread).
std::variant<CardFile, CardFailure> TakeCardTextFile(CardFileReadAhead& ahead,
                                                     const std::string& directory,
                                                     std::int64_t file_number,
                                                     ReadProgress progress);

// A file the reader is done with, closed on the thread (at once when there is none).
void CloseInBackground(CardFileReadAhead& ahead, CardFile file);
