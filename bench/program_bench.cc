// Whole-program benchmarks: the real program on a pseudo-terminal over a card collection.
//
//   program_bench PROGRAM COLLECTION [RUNS [PARTS]]
//
// PARTS, a comma-separated choice of search, paging, pages, idle, long and many, runs
// only those parts:
// 1. A search that matches nothing, its keys typed in advance, timed from start to exit
//    over RUNS runs beside `cat` of the same files in the same run; peak resident memory.
// 2. Paging through a search that lists everything, each key typed as soon as the
//    program has taken the one before: pages per second, bytes written per page.
// 3. The first pages again, one key at a time, read back through a terminal emulator:
//    bytes written per changed cell, and bytes written while the screen does not change.
// 4. Every kind of wait left idle for a while: CPU time and bytes written.
// 5. A title and a card line of 100 MB without a line end: time and peak memory.
// 6. Counts of 1E30 over millions of empty lines: time and peak memory.
//
// The collection comes from scripts/make-bench-collection.sh: no rating is a dud, so
// "o" (Equal to DUD) matches nothing, and "l", "g", "o" (Equal, Less and Greater) lists
// every block.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 25;
constexpr int kColumns = 80;
// A run that takes longer than this is stopped and reported as a failure.
constexpr int kRunLimitMilliseconds = 120000;
// No output and almost no CPU time for this long, with every typed key taken, means the
// program is waiting.
constexpr int kQuietMilliseconds = 40;
constexpr int kIdleMilliseconds = 3000;
constexpr int kSampledPages = 60;
constexpr std::size_t kLongLineBytes = 100u * 1024 * 1024;
constexpr std::size_t kManyLines = 4000000;

// Keys of the two searches (see the top of the file), and a key for the waits.
constexpr std::string_view kNoMatchSearch = "o";
constexpr std::string_view kListEverything = "lgo";
constexpr std::string_view kAnyKey = "x";

std::string g_program;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What a cell of the emulated terminal shows.
struct ShownCell {
  std::uint32_t glyph = 0;
  VTermColor foreground{};
  VTermColor background{};
  bool bold = false;
  bool reverse = false;
};

using ShownScreen = std::vector<ShownCell>;

// The program running on a pseudo-terminal of 80 x 25.
struct Child {
  pid_t pid = -1;
  int master = -1;
  // The terminal's own end, kept open here to see how many typed bytes are still unread.
  int slave = -1;
  bool running = false;
  int status = 0;
  rusage usage{};
  Clock::time_point started;
  Clock::time_point ended;
  std::uint64_t bytes = 0;  // written by the program to the terminal
  std::uint64_t typed = 0;
  VTerm* terminal = nullptr;  // set when the output is to be read back
};

Child Start(const std::filesystem::path& directory, std::string_view keys, bool emulate) {
  Child child;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  child.started = Clock::now();
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (child.pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  child.running = true;
  child.slave = open(ptsname(child.master), O_RDWR | O_NOCTTY);
  fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
  if (emulate) {
    child.terminal = vterm_new(kRows, kColumns);
    vterm_set_utf8(child.terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(child.terminal);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  if (!keys.empty()) {
    const ssize_t written = write(child.master, keys.data(), keys.size());
    if (written > 0) child.typed += static_cast<std::uint64_t>(written);
  }
  return child;
}

void NoteExit(Child& child) {
  if (!child.running) return;
  if (wait4(child.pid, &child.status, WNOHANG, &child.usage) == child.pid) {
    child.running = false;
    child.ended = Clock::now();
  }
}

// Reads what the program wrote, waiting up to `wait_ms` for the first byte. Returns
// whether anything came.
bool Pump(Child& child, int wait_ms) {
  pollfd output{child.master, POLLIN, 0};
  if (poll(&output, 1, wait_ms) <= 0) {
    NoteExit(child);
    return false;
  }
  bool got = false;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(child.master, buffer, sizeof buffer);
    if (count <= 0) break;
    got = true;
    child.bytes += static_cast<std::uint64_t>(count);
    if (child.terminal != nullptr) {
      vterm_input_write(child.terminal, buffer, static_cast<std::size_t>(count));
    }
  }
  NoteExit(child);
  return got;
}

// Typed bytes that the program has not read yet.
int Unread(const Child& child) {
  int count = 0;
  if (ioctl(child.slave, FIONREAD, &count) != 0) return 0;
  return count;
}

void Type(Child& child, std::string_view keys) {
  const ssize_t written = write(child.master, keys.data(), keys.size());
  if (written > 0) child.typed += static_cast<std::uint64_t>(written);
}

std::uint64_t CpuNanoseconds(pid_t pid);

// Waits until the program is waiting: every typed key taken, no output and almost no
// CPU time for a while (a scan writes nothing for long stretches but keeps the CPU busy).
// False when the program ended or the limit passed first.
bool WaitQuiet(Child& child, int limit_ms = kRunLimitMilliseconds) {
  constexpr std::uint64_t kBusyNanoseconds = kQuietMilliseconds * 1000000ull / 10;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (Clock::now() < deadline) {
    const std::uint64_t cpu_before = CpuNanoseconds(child.pid);
    const bool got = Pump(child, kQuietMilliseconds);
    if (!child.running) return false;
    if (!got && Unread(child) == 0 && CpuNanoseconds(child.pid) - cpu_before < kBusyNanoseconds) {
      return true;
    }
  }
  return false;
}

// Lets the program run to its end, reading its output; stops it at the limit.
bool Finish(Child& child, int limit_ms = kRunLimitMilliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (child.running && Clock::now() < deadline) Pump(child, 10);
  const bool ended = !child.running;
  if (child.running) {
    kill(child.pid, SIGKILL);
    wait4(child.pid, &child.status, 0, &child.usage);
    child.running = false;
    child.ended = Clock::now();
  }
  while (Pump(child, 0)) {
  }
  return ended;
}

void Stop(Child& child) {
  if (child.running) {
    kill(child.pid, SIGKILL);
    wait4(child.pid, &child.status, 0, &child.usage);
    child.running = false;
    child.ended = Clock::now();
  }
  if (child.terminal != nullptr) vterm_free(child.terminal);
  child.terminal = nullptr;
  close(child.master);
  close(child.slave);
}

ShownScreen Snapshot(const Child& child) {
  ShownScreen shown(kRows * kColumns);
  VTermScreen* screen = vterm_obtain_screen(child.terminal);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      ShownCell& to = shown[static_cast<std::size_t>(row * kColumns + column)];
      to.glyph = cell.chars[0];
      to.foreground = cell.fg;
      to.background = cell.bg;
      to.bold = cell.attrs.bold != 0;
      to.reverse = cell.attrs.reverse != 0;
    }
  }
  return shown;
}

int ChangedCells(const ShownScreen& before, const ShownScreen& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const ShownCell& a = before[i];
    const ShownCell& b = after[i];
    if (a.glyph != b.glyph || a.bold != b.bold || a.reverse != b.reverse ||
        !vterm_color_is_equal(&a.foreground, &b.foreground) ||
        !vterm_color_is_equal(&a.background, &b.background)) {
      ++changed;
    }
  }
  return changed;
}

// CPU time the process has used so far, in nanoseconds.
std::uint64_t CpuNanoseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  std::uint64_t on_cpu = 0;
  if (schedstat >> on_cpu) return on_cpu;
  // Without scheduler statistics: user and system time from stat, in clock ticks.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t at = after_name + 2;
  while (at < line.size()) {
    const std::size_t end = line.find(' ', at);
    fields.push_back(line.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() < 13) return 0;
  const std::uint64_t ticks = std::stoull(fields[11]) + std::stoull(fields[12]);
  return ticks * 1000000000ull / static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> CollectionFiles(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name == "card.inf" || name == "card.ovv" || name.starts_with("cardra.")) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// `cat` of the files into /dev/null; the time from start to exit in milliseconds.
double TimeCat(const std::filesystem::path& directory, const std::vector<std::string>& names) {
  std::vector<char*> arguments;
  arguments.push_back(const_cast<char*>("cat"));
  for (const std::string& name : names) arguments.push_back(const_cast<char*>(name.c_str()));
  arguments.push_back(nullptr);
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (chdir(directory.c_str()) != 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
    execvp("cat", arguments.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return Milliseconds(Clock::now() - started);
}

struct RunFigures {
  bool ended = false;
  int status = -1;
  double milliseconds = 0;
  double cpu_milliseconds = 0;
  long peak_kilobytes = 0;
  std::uint64_t bytes = 0;
};

RunFigures RunToEnd(const std::filesystem::path& directory, std::string_view keys) {
  Child child = Start(directory, keys, false);
  RunFigures figures;
  figures.ended = Finish(child);
  figures.status = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
  figures.milliseconds = Milliseconds(child.ended - child.started);
  figures.cpu_milliseconds =
      static_cast<double>(child.usage.ru_utime.tv_sec + child.usage.ru_stime.tv_sec) * 1e3 +
      static_cast<double>(child.usage.ru_utime.tv_usec + child.usage.ru_stime.tv_usec) / 1e3;
  figures.peak_kilobytes = child.usage.ru_maxrss;
  figures.bytes = child.bytes;
  Stop(child);
  return figures;
}

void Verdict(bool met) {
  std::printf("  %s\n", met ? "target met" : "TARGET MISSED");
}

void BenchNoMatchSearch(const std::filesystem::path& collection, int runs) {
  std::printf("\n== Search that matches nothing, keys typed in advance (%d runs) ==\n", runs);
  const std::vector<std::string> names = CollectionFiles(collection);
  std::uintmax_t size = 0;
  for (const std::string& name : names) size += std::filesystem::file_size(collection / name);
  std::printf("  %zu files, %.1f MB\n", names.size(), static_cast<double>(size) / 1e6);

  const std::string keys = std::string(kNoMatchSearch) + std::string(kAnyKey);
  RunToEnd(collection, keys);  // warms the file cache
  TimeCat(collection, names);
  std::vector<double> program_times;
  std::vector<double> cat_times;
  std::vector<double> cpu_times;
  long peak = 0;
  std::printf("  %4s %12s %12s %12s %10s\n", "run", "starsift ms", "cpu ms", "cat ms", "peak KB");
  for (int run = 1; run <= runs; ++run) {
    const RunFigures figures = RunToEnd(collection, keys);
    const double cat = TimeCat(collection, names);
    if (!figures.ended || figures.status != 0) {
      std::printf("  run %d did not end normally (status %d)\n", run, figures.status);
    }
    program_times.push_back(figures.milliseconds);
    cpu_times.push_back(figures.cpu_milliseconds);
    cat_times.push_back(cat);
    peak = std::max(peak, figures.peak_kilobytes);
    std::printf("  %4d %12.1f %12.1f %12.1f %10ld\n", run, figures.milliseconds,
                figures.cpu_milliseconds, cat, figures.peak_kilobytes);
  }
  const double ratio = Median(program_times) / std::max(Median(cat_times), 1e-3);
  std::printf("  median: starsift %.1f ms (cpu %.1f ms), cat %.1f ms, ratio %.2f (target <= 2)\n",
              Median(program_times), Median(cpu_times), Median(cat_times), ratio);
  Verdict(ratio <= 2);
  std::printf("  peak resident memory: %.2f MB (target < 8 MB)\n",
              static_cast<double>(peak) / 1024);
  Verdict(peak < 8 * 1024);
}

void BenchPagingThroughput(const std::filesystem::path& collection) {
  std::printf("\n== Paging through everything, each key typed once the last was taken ==\n");
  Child child = Start(collection, kListEverything, false);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMilliseconds);
  while (child.running && Clock::now() < deadline) {
    Pump(child, 1);
    if (child.running && Unread(child) == 0) Type(child, kAnyKey);
  }
  const bool ended = Finish(child, 0);
  const std::uint64_t taken = child.typed - static_cast<std::uint64_t>(Unread(child));
  const double seconds = Milliseconds(child.ended - child.started) / 1e3;
  // Every key after the dialog's shows a new page or, the last one, ends the program.
  const double pages = static_cast<double>(taken) - static_cast<double>(kListEverything.size());
  if (!ended) std::printf("  stopped after %.0f s\n", seconds);
  if (pages < 1) {
    std::printf("  no results pages were shown (%llu keys taken)\n",
                static_cast<unsigned long long>(taken));
  } else {
    std::printf("  %.0f pages in %.2f s: %.0f pages/s, %.0f bytes written per page\n", pages,
                seconds, pages / seconds, static_cast<double>(child.bytes) / pages);
  }
  Stop(child);
}

void BenchPageCost(const std::filesystem::path& collection) {
  std::printf("\n== The first %d page turns, one key at a time, read back ==\n", kSampledPages);
  Child child = Start(collection, kListEverything, true);
  if (!WaitQuiet(child)) {
    std::printf("  the program ended before the first page\n");
    Stop(child);
    return;
  }
  ShownScreen before = Snapshot(child);
  std::printf("  dialog to first results page: %llu bytes\n",
              static_cast<unsigned long long>(child.bytes));
  std::uint64_t bytes = 0;
  std::uint64_t changed = 0;
  int pages = 0;
  for (; pages < kSampledPages; ++pages) {
    const std::uint64_t bytes_before = child.bytes;
    Type(child, kAnyKey);
    if (!WaitQuiet(child)) break;
    const ShownScreen after = Snapshot(child);
    bytes += child.bytes - bytes_before;
    changed += static_cast<std::uint64_t>(ChangedCells(before, after));
    before = after;
  }
  if (pages == 0 || changed == 0) {
    std::printf("  no page turns to measure\n");
  } else {
    const double per_cell = static_cast<double>(bytes) / static_cast<double>(changed);
    std::printf(
        "  %d page turns: %.0f changed cells and %.0f bytes per turn, %.2f bytes per "
        "changed cell (target <= 3)\n",
        pages, static_cast<double>(changed) / pages, static_cast<double>(bytes) / pages, per_cell);
    Verdict(per_cell <= 3);
  }
  if (child.running) {
    const std::uint64_t bytes_before = child.bytes;
    const auto until = Clock::now() + std::chrono::milliseconds(kIdleMilliseconds);
    while (child.running && Clock::now() < until) Pump(child, 50);
    const std::uint64_t idle_bytes = child.bytes - bytes_before;
    std::printf("  unchanged page left for %d ms: %llu bytes written (target 0)\n",
                kIdleMilliseconds, static_cast<unsigned long long>(idle_bytes));
    Verdict(idle_bytes == 0);
  }
  Stop(child);
}

// Leaves the waiting program alone for a while: CPU used and bytes written meanwhile.
void MeasureIdle(Child& child, const char* wait) {
  if (!child.running) {
    std::printf("  %-34s not reached: the program had ended\n", wait);
    return;
  }
  const std::uint64_t cpu_before = CpuNanoseconds(child.pid);
  const std::uint64_t bytes_before = child.bytes;
  const auto started = Clock::now();
  const auto until = started + std::chrono::milliseconds(kIdleMilliseconds);
  while (child.running && Clock::now() < until) Pump(child, 50);
  const double wall_ns = Milliseconds(Clock::now() - started) * 1e6;
  const double cpu = static_cast<double>(CpuNanoseconds(child.pid) - cpu_before);
  const double percent = 100 * cpu / wall_ns;
  std::printf("  %-34s %5.2f%% of a core, %llu bytes written\n", wait, percent,
              static_cast<unsigned long long>(child.bytes - bytes_before));
  if (percent >= 2) std::printf("  TARGET MISSED (idle CPU under 2%%)\n");
}

void BenchIdle(const std::filesystem::path& collection, const std::filesystem::path& empty) {
  std::printf("\n== Idle waits, %d ms each (target: under 2%% of a core) ==\n", kIdleMilliseconds);
  Child child = Start(collection, "", false);
  WaitQuiet(child);
  MeasureIdle(child, "criteria dialog");
  std::uint64_t before = child.bytes;
  Type(child, "Z");  // a key the dialog does not use
  WaitQuiet(child);
  std::printf("  %-34s %llu bytes written (target 0)\n", "ignored key in the dialog",
              static_cast<unsigned long long>(child.bytes - before));
  Type(child, "r");
  WaitQuiet(child);
  MeasureIdle(child, "rating field");
  Type(child, "\r");
  WaitQuiet(child);
  Type(child, kListEverything);
  WaitQuiet(child);
  MeasureIdle(child, "page break");
  Stop(child);

  child = Start(collection, kNoMatchSearch, false);
  WaitQuiet(child);
  MeasureIdle(child, "final wait");
  Type(child, kAnyKey);
  Finish(child);
  Stop(child);

  child = Start(empty, kNoMatchSearch, false);
  WaitQuiet(child);
  MeasureIdle(child, "fatal error stop (File not found)");
  Type(child, kAnyKey);
  Finish(child);
  Stop(child);
}

void WriteIfMissing(const std::filesystem::path& path, const std::string& head, char fill,
                    std::size_t fill_bytes) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) == head.size() + fill_bytes) return;
  std::ofstream file(path, std::ios::binary);
  file << head;
  const std::string chunk(1 << 20, fill);
  for (std::size_t left = fill_bytes; left > 0;) {
    const std::size_t part = std::min(left, chunk.size());
    file.write(chunk.data(), static_cast<std::streamsize>(part));
    left -= part;
  }
}

// Runs a search that ends in the fatal error stop: the stop throws away keys typed before
// it waits, so a key is typed now and then until the program ends.
RunFigures RunToFatalStop(const std::filesystem::path& directory) {
  Child child = Start(directory, kNoMatchSearch, false);
  WaitQuiet(child);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMilliseconds);
  while (child.running && Clock::now() < deadline) {
    Type(child, kAnyKey);
    Pump(child, 100);
  }
  RunFigures figures;
  figures.ended = Finish(child, 0);
  figures.status = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
  figures.milliseconds = Milliseconds(child.ended - child.started);
  figures.peak_kilobytes = child.usage.ru_maxrss;
  figures.bytes = child.bytes;
  Stop(child);
  return figures;
}

// Counts of 1E30 over files of millions of empty lines: every line is a title, or a line
// of the one card, until the file ends with "Input past end of file".
void BenchManyLines(const std::filesystem::path& directory) {
  std::printf("\n== A count of 1E30 over %zu million empty lines ==\n", kManyLines / 1000000);
  const struct {
    const char* what;
    const char* part;
    std::string card_count;
    std::string titles_head;
    std::size_t title_lines;
    std::string card_head;
    std::size_t card_lines;
  } cases[] = {
      {"as titles", "titles", "1E30\r\n", "", kManyLines, "0\r\n", 0},
      {"as the lines of one card", "card", "1\r\n", "A\r\n", 0, "1E30\r\n", kManyLines},
  };
  for (const auto& c : cases) {
    const std::filesystem::path place = directory / c.part;
    std::filesystem::create_directories(place);
    WriteIfMissing(place / "card.inf", c.card_count, ' ', 0);
    WriteIfMissing(place / "card.ovv", c.titles_head, '\r', c.title_lines);
    WriteIfMissing(place / "cardra.001", c.card_head, '\r', c.card_lines);
    const RunFigures figures = RunToFatalStop(place);
    std::printf("  %-28s %s in %.0f ms, peak resident memory %.2f MB\n", c.what,
                figures.ended ? "ended" : "DID NOT END", figures.milliseconds,
                static_cast<double>(figures.peak_kilobytes) / 1024);
    if (figures.peak_kilobytes >= 8 * 1024) std::printf("  TARGET MISSED (memory under 8 MB)\n");
  }
}

void BenchLongLines(const std::filesystem::path& directory) {
  std::printf("\n== A title and a rating line of 100 MB without a line end ==\n");
  std::filesystem::create_directories(directory);
  WriteIfMissing(directory / "card.inf", "1\r\n", ' ', 0);
  WriteIfMissing(directory / "card.ovv", "", 'T', kLongLineBytes);
  // One card of two lines: a count line, then a rating line of 100 MB of stars.
  WriteIfMissing(directory / "cardra.001", "2\r\n1\r\nRating: ", '*', kLongLineBytes);
  const struct {
    const char* what;
    std::string keys;
  } searches[] = {
      {"search that matches nothing", std::string(kNoMatchSearch) + std::string(kAnyKey)},
      {"search that lists the card", std::string(kListEverything) + std::string(40, kAnyKey[0])},
  };
  for (const auto& search : searches) {
    const RunFigures figures = RunToEnd(directory, search.keys);
    std::printf("  %-28s %s in %.0f ms, peak resident memory %.2f MB, %llu bytes written\n",
                search.what, figures.ended ? "ended" : "DID NOT END", figures.milliseconds,
                static_cast<double>(figures.peak_kilobytes) / 1024,
                static_cast<unsigned long long>(figures.bytes));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s PROGRAM COLLECTION [RUNS [PARTS]]\n", argv[0]);
    return 2;
  }
  g_program = std::filesystem::absolute(argv[1]).string();
  const std::filesystem::path collection = std::filesystem::absolute(argv[2]);
  const int runs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 7;
  const std::string parts = argc == 5 ? std::string(",") + argv[4] + "," : "";
  const auto wanted = [&parts](const char* part) {
    return parts.empty() || parts.find(std::string(",") + part + ",") != std::string::npos;
  };
  if (!std::filesystem::exists(collection / "card.inf")) {
    std::fprintf(stderr, "%s holds no card collection\n", collection.c_str());
    return 2;
  }
  const std::filesystem::path empty = collection.parent_path() / "empty";
  std::filesystem::create_directories(empty);

  if (wanted("search")) BenchNoMatchSearch(collection, runs);
  if (wanted("paging")) BenchPagingThroughput(collection);
  if (wanted("pages")) BenchPageCost(collection);
  if (wanted("idle")) BenchIdle(collection, empty);
  if (wanted("long")) BenchLongLines(collection.parent_path() / "long-lines");
  if (wanted("many")) BenchManyLines(collection.parent_path() / "many-lines");
  return 0;
}
