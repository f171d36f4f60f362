#include "data/card_file_read_ahead.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "data/card_text_file_name.h"

namespace {

// How many files may be ahead of the reader, and how few make the threads wake to open
// more: they are woken once every few files rather than at each, and early enough that
// the reader seldom finds its file not ready while they wake.
constexpr std::int64_t kFilesAhead = 16;
constexpr std::int64_t kWakeAtAhead = 12;

// Three threads keep ahead of the reader: opening, reading and indexing a file costs
// about as much as reading its cards, and with two the reader still caught up with them
// and opened every fifth file itself.
constexpr unsigned kMostThreads = 3;

using Opened = std::variant<CardFile, CardFailure>;

// A closed file's buffer and index, kept for the next file a thread opens rather than
// freed and allocated again: fresh memory is mapped, and unmapping it interrupts every
// core that runs the program. A buffer too small for the next file is replaced by its
// first read.
struct SpareStorage {
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t capacity = 0;
  std::vector<std::uint32_t> line_ends;
};
constexpr std::size_t kMostSpares = 4;

}  // namespace

struct CardFileReadAhead::Shared {
  std::string directory;
  std::int64_t next_to_open = 0;  // the next file a thread takes on
  std::int64_t last = 0;
  std::int64_t next_to_take = 0;  // the next file the reader takes

  std::mutex mutex;
  std::condition_variable thread_wake;
  // Files next_to_take to next_to_open - 1, in order; empty while a thread opens it.
  std::deque<std::optional<Opened>> slots;
  std::vector<CardFile> done;  // to be closed on a thread
  bool failed = false;         // a failure is among the slots: nothing after it is opened
  bool stop = false;
  unsigned running = 0;  // threads not yet gone

  std::vector<std::thread> threads;
  // The processors the program may run on, when there are enough of them to keep the
  // threads off the reader's; and the one the reader was on when it last took a file.
  std::optional<cpu_set_t> processors;
  int reader_processor = -1;

  ~Shared() {
    {
      const std::lock_guard lock(mutex);
      stop = true;
    }
    thread_wake.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

  std::int64_t Ahead() const { return next_to_open - next_to_take; }
  bool HasMoreToOpen() const { return !stop && !failed && next_to_open <= last; }
};

namespace {

using Shared = CardFileReadAhead::Shared;

// Moves the calling thread off the processor the reader was last on, when that has
// changed since the thread last moved.
// Woken threads tend to be put on the processor of the thread that woke them, where they
// take turns with the reader while other processors stand idle.
void KeepOffReader(const Shared& shared, int reader_processor, int& kept_off) {
  if (!shared.processors || reader_processor < 0 || reader_processor == kept_off) return;
  kept_off = reader_processor;
  cpu_set_t others = *shared.processors;
  CPU_CLR(kept_off, &others);
  sched_setaffinity(0, sizeof others, &others);
}

// Closes the files, keeping their storage while fewer than kMostSpares are kept.
void CloseKeepingStorage(std::vector<CardFile>& files, std::vector<SpareStorage>& spares) {
  for (CardFile& file : files) {
    if (spares.size() < kMostSpares && file.buffer) {
      spares.push_back(
          SpareStorage{std::move(file.buffer), file.capacity, std::move(file.line_ends)});
    }
  }
  files.clear();
}

void ReadAheadThread(Shared& shared) {
  std::vector<CardFile> done;
  std::vector<SpareStorage> spares;
  int kept_off = -1;
  std::unique_lock lock(shared.mutex);
  for (;;) {
    shared.thread_wake.wait(
        lock, [&] { return !shared.HasMoreToOpen() || shared.Ahead() <= kWakeAtAhead; });
    while (shared.HasMoreToOpen() && shared.Ahead() < kFilesAhead) {
      const std::int64_t number = shared.next_to_open++;
      shared.slots.emplace_back();
      done.swap(shared.done);
      const int reader_processor = shared.reader_processor;
      lock.unlock();
      KeepOffReader(shared, reader_processor, kept_off);
      CloseKeepingStorage(done, spares);
      Opened opened = OpenCardFile(shared.directory, CardTextFileName(number));
      if (auto* file = std::get_if<CardFile>(&opened)) {
        if (!spares.empty()) {
          file->buffer = std::move(spares.back().buffer);
          file->capacity = spares.back().capacity;
          file->line_ends = std::move(spares.back().line_ends);
          spares.pop_back();
        }
        ReadBlockNow(*file);
        IndexBlockLines(*file);
      }
      lock.lock();
      if (number < shared.next_to_take) {
        // The reader did not wait for it and opened it itself: this copy is closed.
        if (auto* file = std::get_if<CardFile>(&opened)) shared.done.push_back(std::move(*file));
        continue;
      }
      if (std::holds_alternative<CardFailure>(opened)) shared.failed = true;
      shared.slots[static_cast<std::size_t>(number - shared.next_to_take)] = std::move(opened);
    }
    // Once nothing is left to open, nothing ever is: the thread goes at once, so that
    // the reader never waits for it to wake only to end. The files that the reader is
    // done with from then on are closed by the reader.
    if (!shared.HasMoreToOpen()) {
      --shared.running;
      done.swap(shared.done);
      // The others may be asleep: they go too.
      shared.thread_wake.notify_all();
      return;  // `done` is closed as it goes, after the lock
    }
  }
}

// Starts the threads with every signal that can be sent to the process blocked, so that
// they all reach the reader's thread, which owns the terminal. The signals of a fault
// stay open: a fault on these threads must still reach its handler.
void StartThreads(Shared& shared) {
  const unsigned cores = std::thread::hardware_concurrency();
  // On one core the threads would only take turns with the reader.
  const unsigned count = cores == 0 ? 1 : std::min(kMostThreads, cores - 1);
  sigset_t blocked;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&blocked, fault);
  }
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) == 0 && CPU_COUNT(&processors) > 2) {
    shared.processors = processors;
    shared.reader_processor = sched_getcpu();
  }
  // Each thread is counted before it can find nothing to do and go.
  shared.running = count;
  try {
    for (unsigned i = 0; i < count; ++i)
      shared.threads.emplace_back(ReadAheadThread, std::ref(shared));
  } catch (const std::system_error&) {
    // With fewer threads, or none, the reader opens what they do not.
    const std::lock_guard lock(shared.mutex);
    shared.running -= count - static_cast<unsigned>(shared.threads.size());
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

CardFileReadAhead::CardFileReadAhead() = default;
CardFileReadAhead::CardFileReadAhead(CardFileReadAhead&& other) noexcept = default;
CardFileReadAhead& CardFileReadAhead::operator=(CardFileReadAhead&& other) noexcept = default;
CardFileReadAhead::~CardFileReadAhead() = default;

CardFileReadAhead StartReadAhead(std::string directory, std::int64_t first, std::int64_t last) {
  CardFileReadAhead ahead;
  if (first > last) return ahead;
  ahead.shared = std::make_unique<Shared>();
  Shared& shared = *ahead.shared;
  shared.directory = std::move(directory);
  shared.next_to_open = shared.next_to_take = first;
  shared.last = last;
  StartThreads(shared);
  if (shared.threads.empty()) ahead.shared.reset();
  return ahead;
}

std::variant<CardFile, CardFailure> TakeCardTextFile(CardFileReadAhead& ahead,
                                                     const std::string& directory,
                                                     std::int64_t file_number,
                                                     ReadProgress progress) {
  Shared* const shared = ahead.shared.get();
  if (shared != nullptr) {
    std::unique_lock lock(shared->mutex);
    shared->reader_processor = sched_getcpu();
    if (file_number == shared->next_to_take) {
      // The reader never waits for a thread: a thread may be slow to come back (a
      // sleeping one can take a millisecond to wake on a busy or virtual machine), and the
      // reader opens a file faster than that. A file not ready is opened here; the thread
      // that has it in hand closes its copy.
      std::optional<Opened> taken;
      if (shared->slots.empty()) {
        ++shared->next_to_open;
      } else {
        taken = std::move(shared->slots.front());
        shared->slots.pop_front();
      }
      ++shared->next_to_take;
      const bool wake = shared->Ahead() <= kWakeAtAhead && shared->HasMoreToOpen();
      lock.unlock();
      if (wake) shared->thread_wake.notify_all();
      if (taken) {
        if (auto* file = std::get_if<CardFile>(&*taken)) {
          file->progress = progress;
          // The progress call of the first block's read, made on this thread.
          if (progress != nullptr) progress();
        }
        return std::move(*taken);
      }
    }
  }
  return OpenCardFile(directory, CardTextFileName(file_number), progress);
}

void CloseInBackground(CardFileReadAhead& ahead, CardFile file) {
  Shared* const shared = ahead.shared.get();
  if (shared == nullptr) return;  // closed here, as `file` goes
  const std::lock_guard lock(shared->mutex);
  if (shared->running > 0) shared->done.push_back(std::move(file));
}
