#include "data/collection_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "data/card_text_file_name.h"

namespace {

constexpr int kCardsPerTextFile = 30;
// Output is gathered and written a block at a time.
constexpr std::size_t kWriteBlock = 256 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

WriteFailure Failed(std::string action, std::string file, int error) {
  return WriteFailure{std::move(action), std::move(file), error};
}

bool IsCardFileName(const char* name) {
  if (strcasecmp(name, "card.inf") == 0 || strcasecmp(name, "card.ovv") == 0) return true;
  if (strncasecmp(name, "cardra.", 7) != 0 || name[7] == '\0') return false;
  for (const char* c = name + 7; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// The card files of an open folder, by their names there.
std::vector<std::string> CardFilesOf(int folder) {
  std::vector<std::string> names;
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(fdopendir(listing), closedir);
  if (!entries) {
    close(listing);
    return names;
  }
  while (const dirent* entry = readdir(entries.get())) {
    if (IsCardFileName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int OpenFolder(const std::string& path) {
  int descriptor;
  do {
    descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// As many open files as the system lets this process have: a collection's files all stay
// open until they are put in place.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::string HiddenName(const std::string& name) {
  return "." + name + ".starsift-" + std::to_string(getpid());
}

// Links a file without a name into `folder` as `name`; 0, or the errno of the failure.
int LinkUnnamed(int descriptor, int folder, const std::string& name) {
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  if (linkat(AT_FDCWD, path.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  int error = errno;
  // Without /proc, the call that needs the right to open any file by its descriptor.
  if (error == ENOENT && linkat(descriptor, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  if (error == ENOENT) error = errno;
  return error;
}

int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

std::optional<WriteFailure> Flush(OutputFile& file, std::string& pending) {
  const int error = WriteAll(file.descriptor.Get(), pending);
  pending.clear();
  if (error != 0) return Failed("write", file.name, error);
  return std::nullopt;
}

// Gives every card-text file written in full a hidden name and closes it, once the
// process may open no more files.
std::optional<WriteFailure> NameDoneFiles(CollectionWriter& writer) {
  for (OutputFile& file : writer.done) {
    if (!file.descriptor.IsOpen() || !file.temporary.empty()) continue;
    const std::string hidden = HiddenName(file.name);
    unlinkat(writer.staging.Get(), hidden.c_str(), 0);  // left by a killed run
    if (const int error = LinkUnnamed(file.descriptor.Get(), writer.staging.Get(), hidden)) {
      return Failed("write", file.name, error);
    }
    file.folder = writer.staging.Get();
    file.temporary = hidden;
    if (fsync(file.descriptor.Get()) != 0) return Failed("write", file.name, errno);
    file.descriptor = FileDescriptor();
  }
  return std::nullopt;
}

// Opens the next file of the collection, without a name where the file system allows.
std::optional<WriteFailure> OpenOutput(CollectionWriter& writer, const std::string& name,
                                       OutputFile& file) {
  file = OutputFile();
  file.name = name;
  if (writer.without_names) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int descriptor =
          openat(writer.staging.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (descriptor >= 0) {
        file.descriptor = FileDescriptor(descriptor);
        return std::nullopt;
      }
      const int error = errno;
      if (error == EMFILE && attempt == 0) {
        if (auto failure = NameDoneFiles(writer)) return failure;
        continue;
      }
      // A file system without files that have no name is written with hidden names: known
      // from the first file, card.ovv, before the folder is made.
      const bool unsupported = error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
      if (!unsupported || name != "card.ovv") return Failed("write", name, error);
      writer.without_names = false;
      if (writer.make_folder) {
        // The hidden names need the card folder itself, made now.
        if (mkdirat(writer.staging.Get(), writer.folder_name.c_str(), 0777) != 0) {
          return Failed("create the folder", "", errno);
        }
        writer.make_folder = false;
        writer.made.parent = std::move(writer.staging);
        writer.made.name = writer.folder_name;
        const int made = OpenFolder(writer.directory);
        if (made < 0) return Failed("open the folder", "", errno);
        writer.staging = FileDescriptor(made);
        writer.staging_path = writer.directory;
      }
      break;
    }
  }
  const std::string hidden = HiddenName(name);
  const int descriptor =
      openat(writer.staging.Get(), hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return Failed("write", name, errno);
  file.descriptor = FileDescriptor(descriptor);
  file.folder = writer.staging.Get();
  file.temporary = hidden;
  return std::nullopt;
}

// The card-text file written in full: out to the disk as it goes on, and kept.
std::optional<WriteFailure> CompleteTexts(CollectionWriter& writer) {
  if (auto failure = Flush(writer.texts, writer.pending_texts)) return failure;
  sync_file_range(writer.texts.descriptor.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  writer.done.push_back(std::move(writer.texts));
  writer.texts = OutputFile();
  return std::nullopt;
}

std::optional<WriteFailure> Sync(OutputFile& file) {
  if (file.descriptor.IsOpen() && fsync(file.descriptor.Get()) != 0) {
    return Failed("write", file.name, errno);
  }
  return std::nullopt;
}

// What putting the files in place has done, to undo when a new collection fails on the
// way.
struct Placing {
  int folder = -1;
  std::vector<std::string> placed;
};

// Puts one file in place under its name.
std::optional<WriteFailure> Place(const CollectionWriter& writer, Placing& placing,
                                  OutputFile& file) {
  const int folder = placing.folder;
  if (!file.temporary.empty()) {
    if (!writer.replace && faccessat(folder, file.name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
      return Failed("write", file.name, EEXIST);
    }
    if (renameat(file.folder, file.temporary.c_str(), folder, file.name.c_str()) != 0) {
      return Failed("put in place", file.name, errno);
    }
    file.temporary.clear();
  } else {
    int error = LinkUnnamed(file.descriptor.Get(), folder, file.name);
    if (error == EEXIST && writer.replace) {
      // Over the old file: linked under a hidden name, then renamed over it.
      const std::string hidden = HiddenName(file.name);
      unlinkat(folder, hidden.c_str(), 0);
      error = LinkUnnamed(file.descriptor.Get(), folder, hidden);
      if (error == 0 && renameat(folder, hidden.c_str(), folder, file.name.c_str()) != 0) {
        error = errno;
        unlinkat(folder, hidden.c_str(), 0);
      }
    }
    if (error != 0) return Failed("put in place", file.name, error);
  }
  placing.placed.push_back(file.name);
  return std::nullopt;
}

// Removes the card files of the folder but those of the new collection placed so far.
std::optional<WriteFailure> RemoveOthers(const Placing& placing) {
  for (const std::string& name : CardFilesOf(placing.folder)) {
    if (std::find(placing.placed.begin(), placing.placed.end(), name) != placing.placed.end()) {
      continue;
    }
    if (unlinkat(placing.folder, name.c_str(), 0) != 0 && errno != ENOENT) {
      return Failed("remove", name, errno);
    }
  }
  return std::nullopt;
}

std::optional<WriteFailure> PlaceAll(CollectionWriter& writer, Placing& placing,
                                     OutputFile& count) {
  if (writer.replace) {
    // The old card.inf goes first: from here until the new one comes, no reader takes the
    // folder for a collection.
    for (const std::string& name : CardFilesOf(placing.folder)) {
      if (strcasecmp(name.c_str(), "card.inf") != 0) continue;
      if (unlinkat(placing.folder, name.c_str(), 0) != 0 && errno != ENOENT) {
        return Failed("remove", name, errno);
      }
    }
    if (fsync(placing.folder) != 0) return Failed("write", "", errno);
  }
  for (OutputFile& file : writer.done) {
    if (auto failure = Place(writer, placing, file)) return failure;
  }
  if (auto failure = Place(writer, placing, writer.titles)) return failure;
  if (writer.replace) {
    if (auto failure = RemoveOthers(placing)) return failure;
  }
  if (auto failure = Place(writer, placing, count)) return failure;
  if (fsync(placing.folder) != 0) return Failed("write", "", errno);
  return std::nullopt;
}

}  // namespace

MadeFolder::~MadeFolder() {
  if (parent.IsOpen() && !keep) unlinkat(parent.Get(), name.c_str(), AT_REMOVEDIR);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::move(other.descriptor)),
      folder(std::exchange(other.folder, -1)),
      temporary(std::exchange(other.temporary, {})) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    name = std::move(other.name);
    descriptor = std::move(other.descriptor);
    folder = std::exchange(other.folder, -1);
    temporary = std::exchange(other.temporary, {});
  }
  return *this;
}

OutputFile::~OutputFile() {
  if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
}

std::vector<std::string> CardFilesIn(const std::string& directory) {
  const int folder = OpenFolder(directory);
  if (folder < 0) return {};
  const FileDescriptor owned(folder);
  return CardFilesOf(folder);
}

std::variant<CollectionWriter, WriteFailure> StartCollection(std::string directory, bool replace) {
  CollectionWriter writer;
  writer.directory = std::move(directory);
  writer.replace = replace;
  struct stat status {};
  if (stat(writer.directory.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) return Failed("use the folder", "", ENOTDIR);
    writer.staging_path = writer.directory;
  } else if (errno == ENOENT) {
    // Made at the end, in the folder above it, where the files are made meanwhile.
    std::string path = writer.directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    writer.folder_name = slash == std::string::npos ? path : path.substr(slash + 1);
    writer.staging_path = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
    if (writer.folder_name.empty() || writer.folder_name == "." || writer.folder_name == "..") {
      return Failed("create the folder", "", EINVAL);
    }
    writer.make_folder = true;
  } else {
    return Failed("use the folder", "", errno);
  }
  const int staging = OpenFolder(writer.staging_path);
  if (staging < 0) {
    return Failed(writer.make_folder ? "create the folder" : "use the folder", "", errno);
  }
  writer.staging = FileDescriptor(staging);
  RaiseOpenFileLimit();
  if (auto failure = OpenOutput(writer, "card.ovv", writer.titles)) return std::move(*failure);
  return writer;
}

std::optional<WriteFailure> WriteCard(CollectionWriter& writer, std::string_view title,
                                      std::span<const std::string_view> lines) {
  if (!writer.texts.descriptor.IsOpen()) {
    const auto file_number = static_cast<std::int64_t>(writer.done.size()) + 1;
    if (auto failure = OpenOutput(writer, CardTextFileName(file_number), writer.texts)) {
      return failure;
    }
  }
  writer.pending_titles.append(title);
  writer.pending_titles.append(kLineEnd);
  writer.pending_texts.append(std::to_string(lines.size()));
  writer.pending_texts.append(kLineEnd);
  for (const std::string_view line : lines) {
    writer.pending_texts.append(line);
    writer.pending_texts.append(kLineEnd);
  }
  ++writer.cards;
  if (writer.pending_titles.size() >= kWriteBlock) {
    if (auto failure = Flush(writer.titles, writer.pending_titles)) return failure;
  }
  if (writer.cards % kCardsPerTextFile == 0) return CompleteTexts(writer);
  if (writer.pending_texts.size() >= kWriteBlock) {
    return Flush(writer.texts, writer.pending_texts);
  }
  return std::nullopt;
}

std::optional<WriteFailure> FinishCollection(CollectionWriter& writer) {
  if (writer.done.empty() && !writer.texts.descriptor.IsOpen()) {
    if (auto failure = OpenOutput(writer, CardTextFileName(1), writer.texts)) return failure;
  }
  if (writer.texts.descriptor.IsOpen()) {
    if (auto failure = CompleteTexts(writer)) return failure;
  }
  if (auto failure = Flush(writer.titles, writer.pending_titles)) return failure;
  OutputFile count;
  if (auto failure = OpenOutput(writer, "card.inf", count)) return failure;
  std::string count_line = std::to_string(writer.cards);
  count_line.append(kLineEnd);
  if (auto failure = Flush(count, count_line)) return failure;
  for (OutputFile& file : writer.done) {
    if (auto failure = Sync(file)) return failure;
  }
  if (auto failure = Sync(writer.titles)) return failure;
  if (auto failure = Sync(count)) return failure;

  Placing placing;
  FileDescriptor made;
  if (writer.make_folder) {
    if (mkdirat(writer.staging.Get(), writer.folder_name.c_str(), 0777) != 0) {
      return Failed("create the folder", "", errno);
    }
    made = FileDescriptor(OpenFolder(writer.directory));
    if (!made.IsOpen()) return Failed("open the folder", "", errno);
    placing.folder = made.Get();
  } else {
    placing.folder = writer.staging.Get();
  }
  std::optional<WriteFailure> failure = PlaceAll(writer, placing, count);
  if (!failure && writer.make_folder && fsync(writer.staging.Get()) != 0) {
    failure = Failed("write", "", errno);
  }
  if (failure && !writer.replace) {
    // A new collection goes again whole: what was placed, and the folder made for it.
    for (const std::string& name : placing.placed) unlinkat(placing.folder, name.c_str(), 0);
    if (writer.make_folder)
      unlinkat(writer.staging.Get(), writer.folder_name.c_str(), AT_REMOVEDIR);
  }
  if (!failure) writer.made.keep = true;
  return failure;
}
