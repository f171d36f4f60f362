// Writing a new card collection into a folder: card.inf, card.ovv and cardra.001 onwards,
// thirty cards to a file, code page 437 text with CR LF line ends, every count exact.
//
// Nothing appears in the folder until every file is complete. The files are made without
// a name (O_TMPFILE) where the file system allows it, so that a process killed while it
// writes leaves nothing behind; elsewhere, and for files beyond what the process may keep
// open, under hidden names (".NAME.starsift-PID") that a writer which is not finished
// removes again. Every file is synced to the disk before it is put in place.
//
// Putting the files in place takes a link or a rename for each, which together are not
// atomic. They go in reading order but for card.inf, which comes last: the card-text
// files, then card.ovv, then card.inf. Until card.inf is there a reader finds no
// collection at all ("File not found"), never a mixture that passes for whole. Replacing a
// collection removes its card.inf first, then puts the new files over the old ones and
// removes the old card files the new collection does not have, all before the new
// card.inf comes: a failure on the way leaves a folder without card.inf, whose remains
// `--check` shows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/file_descriptor.h"

// What went wrong while a collection was written.
struct WriteFailure {
  std::string action;    // what could not be done, such as "write" or "create the folder"
  std::string file;      // the file's name in the folder, or empty for the folder itself
  int system_error = 0;  // the errno of the call that failed
};

// One file of the collection while it is written: open, and either without a name or
// under a hidden temporary one, which goes again with it unless it was put in place.
struct OutputFile {
  std::string name;  // its name in the folder, such as "cardra.002"
  FileDescriptor descriptor;
  int folder = -1;        // the descriptor of the folder it stands in, while it has a name
  std::string temporary;  // the hidden name, or empty for a file without a name

  OutputFile() = default;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile();
};

// A folder made for a collection, removed again (when empty) unless kept.
struct MadeFolder {
  FileDescriptor parent;  // the folder it was made in, or none
  std::string name;
  bool keep = false;

  MadeFolder() = default;
  MadeFolder(MadeFolder&&) noexcept = default;
  MadeFolder& operator=(MadeFolder&&) noexcept = default;
  ~MadeFolder();
};

// A collection being written. Moves, never copies; one dropped before FinishCollection
// has succeeded removes what it made.
struct CollectionWriter {
  MadeFolder made;               // the card folder, when made before its files (they go first)
  FileDescriptor staging;        // the folder the files are made in
  std::string directory;         // the card folder, as named
  std::string staging_path;      // the card folder, or the one above it while it does not exist
  std::string folder_name;       // the card folder's name within staging_path, when it is made
  bool make_folder = false;      // the card folder is made when the files are put in place
  bool replace = false;          // card files already in the folder are replaced
  bool without_names = true;     // files are made without a name (O_TMPFILE)
  OutputFile titles;             // card.ovv
  OutputFile texts;              // the card-text file being written
  std::vector<OutputFile> done;  // the card-text files written in full, in order
  std::string pending_titles;    // written out a block at a time
  std::string pending_texts;
  std::int64_t cards = 0;
};

// The cards a collection may hold, and the lines a card may have: their counts are read
// in single precision, which holds every whole number up to this exactly.
constexpr std::int64_t kMostExactCount = std::int64_t{1} << 24;

// The card files `directory` holds already, as the reader would find them in any letter
// case: card.inf, card.ovv and "cardra." followed by digits. Empty for a folder that does
// not exist.
std::vector<std::string> CardFilesIn(const std::string& directory);

// Starts a collection in `directory`, which is made when the files are put in place if it
// does not exist (the folder above it must). With `replace`, card files the folder holds
// already are replaced; without it, finding one when the files are put in place fails.
std::variant<CollectionWriter, WriteFailure> StartCollection(std::string directory, bool replace);

// Appends the next card: its title, a line of its line count, then its lines. The texts
// are code page 437 as they will be read: no CR, LF or Ctrl-Z in them, each within
// kMaxTextLength; at most kMostExactCount cards and lines. Every thirtieth card completes a
// card-text file.
std::optional<WriteFailure> WriteCard(CollectionWriter& writer, std::string_view title,
                                      std::span<const std::string_view> lines);

// Writes card.inf, syncs every file to the disk and puts them in place, as described at
// the top. A collection of no cards still has its (empty) cardra.001, which the reader
// opens.
std::optional<WriteFailure> FinishCollection(CollectionWriter& writer);
