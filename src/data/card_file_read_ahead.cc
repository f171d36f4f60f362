#include "data/card_file_read_ahead.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "data/card_database.h"

namespace {

// How many files are held ready, and how few make the thread wake to open more: it is
// woken once every few files rather than at each, and early enough that the reader
// seldom finds none ready while it wakes.
constexpr std::size_t kFilesAhead = 16;
constexpr std::size_t kWakeAtReady = 12;

using Opened = std::variant<CardFile, CardFailure>;

}  // namespace

struct CardFileReadAhead::Shared {
  std::string directory;
  std::int64_t next_to_open = 0;
  std::int64_t last = 0;
  std::int64_t next_to_take = 0;

  std::mutex mutex;
  std::condition_variable thread_wake;
  std::condition_variable reader_wake;
  std::deque<Opened> ready;    // files next_to_take onwards, in order
  std::vector<CardFile> done;  // to be closed on the thread
  bool failed = false;         // a failure is among the ready: nothing after it is opened
  bool stop = false;

  std::thread thread;

  ~Shared() {
    {
      const std::lock_guard lock(mutex);
      stop = true;
    }
    thread_wake.notify_one();
    if (thread.joinable()) thread.join();
  }

  bool HasMoreToOpen() const { return !failed && next_to_open <= last; }
};

namespace {

using Shared = CardFileReadAhead::Shared;

void ReadAheadThread(Shared& shared) {
  std::vector<CardFile> done;
  std::unique_lock lock(shared.mutex);
  for (;;) {
    shared.thread_wake.wait(lock, [&] {
      return shared.stop || (shared.ready.size() <= kWakeAtReady && shared.HasMoreToOpen());
    });
    while (!shared.stop && shared.ready.size() < kFilesAhead && shared.HasMoreToOpen()) {
      const std::int64_t number = shared.next_to_open;
      done.swap(shared.done);
      lock.unlock();
      done.clear();  // closes them
      Opened opened = OpenCardFile(shared.directory, CardTextFileName(number));
      if (auto* file = std::get_if<CardFile>(&opened)) ReadBlockNow(*file);
      lock.lock();
      if (std::holds_alternative<CardFailure>(opened)) shared.failed = true;
      shared.ready.push_back(std::move(opened));
      ++shared.next_to_open;
      shared.reader_wake.notify_one();
    }
    if (shared.stop) return;
  }
}

// Starts the thread with every signal that can be sent to the process blocked, so that
// they all reach the reader's thread, which owns the terminal. The signals of a fault
// stay open: a fault on this thread must still reach its handler.
void StartThread(Shared& shared) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&blocked, fault);
  }
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
  try {
    shared.thread = std::thread(ReadAheadThread, std::ref(shared));
  } catch (const std::system_error&) {
    // Without a thread every file is opened by the reader itself.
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
  StartThread(shared);
  if (!shared.thread.joinable()) ahead.shared.reset();
  return ahead;
}

std::variant<CardFile, CardFailure> TakeCardTextFile(CardFileReadAhead& ahead,
                                                     const std::string& directory,
                                                     std::int64_t file_number,
                                                     ReadProgress progress) {
  Shared* const shared = ahead.shared.get();
  if (shared != nullptr) {
    std::unique_lock lock(shared->mutex);
    if (file_number == shared->next_to_take && file_number <= shared->last) {
      // The file is read ahead unless a failure before it has ended the reading ahead.
      shared->reader_wake.wait(lock, [&] { return !shared->ready.empty() || shared->failed; });
      if (!shared->ready.empty()) {
        Opened taken = std::move(shared->ready.front());
        shared->ready.pop_front();
        ++shared->next_to_take;
        const bool wake = shared->ready.size() == kWakeAtReady;
        lock.unlock();
        if (wake) shared->thread_wake.notify_one();
        if (auto* file = std::get_if<CardFile>(&taken)) {
          file->progress = progress;
          // The progress call of the first block's read, made on this thread.
          if (progress != nullptr) progress();
        }
        return taken;
      }
    }
  }
  return OpenCardFile(directory, CardTextFileName(file_number), progress);
}

void CloseInBackground(CardFileReadAhead& ahead, CardFile file) {
  Shared* const shared = ahead.shared.get();
  if (shared == nullptr) return;  // closed here, as `file` goes
  const std::lock_guard lock(shared->mutex);
  shared->done.push_back(std::move(file));
}
