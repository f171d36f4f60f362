// Whole-program benchmarks: the real program on a pseudo-terminal (driven through
// tests/pty_harness.h) over card collections.
//
//   program_bench PROGRAM LIMIT_COLLECTION TENFOLD_COLLECTION [RUNS [PARTS]]
//
// PARTS, a comma-separated choice of search, tenfold, paging, back, end, pages, idle, long,
// many, nul, collection and find, runs only those parts:
// 1. search: a search that matches nothing, its keys typed in advance, timed from start
//    to exit over RUNS runs beside `cat` and `grep -c 'Rating: '` of the same files in
//    the same run, warm cache; peak resident memory; and the same search by
//    `starsift --print '=9'`, without a terminal, unpinned and, beside `grep -c` in turn,
//    both pinned to processor 0: wall and CPU time, each against 1.5 times grep's. Over
//    the collection at the format's limit (29,970 cards).
// 2. tenfold: the same over ten times the limit (299,700 cards in 9,990 files).
// 3. paging: paging through a search that lists everything, each key typed as soon as
//    the program has taken the one before: pages per second, bytes written per page.
//    back: then to the last page and back with PgUp and Home: the time until each page
//    shown again reaches the terminal, and the peak memory after it all.
//    end: End and a find over the full listing, each reading the whole collection, timed
//    beside the search that matches nothing; the peak memory after End and finds back and
//    forth.
// 4. pages: the first pages again, one key at a time, read back through the terminal
//    emulator: bytes written per changed cell, and bytes written while nothing changes.
// 5. idle: every kind of wait left idle for a while, the listing's find prompt and its
//    "Not found" among them: CPU time, wake-ups and bytes written.
// 6. long: a title and a card line of 100 MB without a line end: time and peak memory.
// 7. many: counts of 1E30 over millions of empty lines: time and peak memory.
// 8. nul: a title file of 64 MiB of NUL bytes before its one title, read by --print (the
//    careful rules drop every NUL): the rate beside `cat` of the same file.
// 9. collection: --export of the limit collection beside --print all of it, and --import of
//    that export beside the export, wall and CPU time and peak memory; the import into a
//    folder in memory (/dev/shm) for what the program costs, and onto the collection's
//    own disk, where syncing a thousand files to it adds what the disk takes.
// 10. find: over the limit collection, `--count all`, `--summary all` and `--match`
//     (`--print all -m Kestrel`) beside the plain search that matches nothing
//     (`--print =DUD`), and `--sort=best --print all` beside `--print all`, all in the same
//     runs, wall and CPU time and peak memory.
//
// Each target is printed as "pass" or "miss"; the exit status is 1 when any target
// misses, 2 on a usage error.
//
// The collections come from scripts/make-bench-collection.sh: no rating is a dud, so
// "o" (Equal to DUD) matches nothing, and "l", "g", "o" (Equal, Less and Greater) lists
// every block.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty_harness.h"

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
constexpr long kMemoryTargetKilobytes = 8 * 1024;
// What the lines of one card may take in memory before the reader stops with "Out of memory".
constexpr long kCardLinesKilobytes = 16 * 1024;

// Keys of the two searches (see the top of the file), and a key for the waits.
constexpr std::string_view kNoMatchSearch = "o";
constexpr std::string_view kListEverything = "lgo";
constexpr std::string_view kAnyKey = "x";
// The listing's End key, and texts to find: one no card holds, and one only card 1's
// title ends with (a title row ends in blanks).
constexpr std::string_view kEnd = "\x1b[4~";
constexpr std::string_view kNowhere = "qqq";
constexpr std::string_view kFirstCard = "card 1 ";

std::string g_program;

// Every target met or missed so far, for the summary and the exit status.
struct Outcome {
  std::string target;
  bool met = false;
};
std::vector<Outcome> g_outcomes;

void Target(bool met, const std::string& target) {
  std::printf("  %s  %s\n", met ? "pass" : "miss", target.c_str());
  g_outcomes.push_back({target, met});
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

// Starts the program in the directory on an 80 x 25 terminal and types the keys. With
// `read_back` false its output is only counted.
void Start(PtyProgram& program, const std::filesystem::path& directory, std::string_view keys,
           bool read_back) {
  PtyOptions options;
  options.rows = kRows;
  options.columns = kColumns;
  options.working_directory = directory.string();
  options.binary = g_program;
  options.read_back = read_back;
  if (!StartProgram(program, options)) {
    std::fprintf(stderr, "%s\n", program.error.c_str());
    std::exit(2);
  }
  SendBytes(program, keys);
}

// Waits until the program is waiting: every typed key taken, no output and almost no
// CPU time for a while (a scan writes nothing for long stretches but keeps the CPU busy).
// False when the program ended or the limit passed first.
bool WaitQuiet(PtyProgram& program, int limit_ms = kRunLimitMilliseconds) {
  constexpr std::uint64_t kBusyNanoseconds = kQuietMilliseconds * 1000000ull / 10;
  auto window_start = Clock::now();
  std::uint64_t cpu_before = CpuNanoseconds(program.pid);
  std::uint64_t bytes_before = program.bytes_read;
  const bool quiet = WaitUntil(
      program,
      [&] {
        if (program.exited) return true;
        const auto now = Clock::now();
        if (now - window_start < std::chrono::milliseconds(kQuietMilliseconds)) return false;
        const std::uint64_t cpu = CpuNanoseconds(program.pid);
        const bool still = program.bytes_read == bytes_before && UnreadInput(program) == 0 &&
                           cpu - cpu_before < kBusyNanoseconds;
        window_start = now;
        cpu_before = cpu;
        bytes_before = program.bytes_read;
        return still;
      },
      limit_ms);
  return quiet && !program.exited;
}

// Lets the program run to its end; stops it at the limit. True when it ended by itself.
bool Finish(PtyProgram& program, int limit_ms = kRunLimitMilliseconds) {
  WaitForExit(program, limit_ms);
  const bool ended = program.exited;
  StopProgram(program);
  return ended;
}

// What a command run by RunCommand took.
struct CommandFigures {
  double milliseconds = 0;      // from start to exit
  double cpu_milliseconds = 0;  // user and system time
  long peak_kilobytes = 0;      // VmHWM, as the kernel reports it at exit
  int status = -1;              // the exit status, or -1 when it did not exit
};

// Runs `command` with its arguments in the directory, output and errors to /dev/null, in
// the C locale; pinned to processor 0 when asked, as `taskset -c 0` would.
CommandFigures RunCommand(const std::filesystem::path& directory, std::vector<std::string> command,
                          bool pinned = false) {
  std::vector<char*> arguments;
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (chdir(directory.c_str()) != 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        dup2(null, STDERR_FILENO) < 0) {
      _exit(126);
    }
    if (pinned) {
      cpu_set_t processors;
      CPU_ZERO(&processors);
      CPU_SET(0, &processors);
      if (sched_setaffinity(0, sizeof processors, &processors) != 0) _exit(125);
    }
    setenv("LC_ALL", "C", 1);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  wait4(pid, &status, 0, &usage);
  CommandFigures figures;
  figures.milliseconds = Milliseconds(Clock::now() - started);
  figures.cpu_milliseconds =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  figures.peak_kilobytes = usage.ru_maxrss;
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return figures;
}

// The time RunCommand measured, in milliseconds, and the CPU time in `cpu_milliseconds`
// and the peak memory in `peak_kilobytes` when asked for.
double TimeCommand(const std::filesystem::path& directory, std::vector<std::string> command,
                   double* cpu_milliseconds = nullptr, long* peak_kilobytes = nullptr) {
  const CommandFigures figures = RunCommand(directory, std::move(command));
  if (cpu_milliseconds != nullptr) *cpu_milliseconds = figures.cpu_milliseconds;
  if (peak_kilobytes != nullptr) *peak_kilobytes = figures.peak_kilobytes;
  return figures.milliseconds;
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

struct RunFigures {
  bool ended = false;  // by itself, not stopped at the limit
  int status = -1;
  double milliseconds = 0;
  double cpu_milliseconds = 0;
  long peak_kilobytes = 0;
  std::uint64_t bytes = 0;
  std::string fatal_report;  // the fatal error report's row, when the program showed one
};

RunFigures FiguresOf(const PtyProgram& program, bool ended) {
  RunFigures figures;
  figures.ended = ended;
  figures.status = program.exit_status;
  figures.milliseconds = Milliseconds(program.ended - program.started);
  const rusage& usage = program.usage;
  figures.cpu_milliseconds =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  figures.peak_kilobytes = usage.ru_maxrss;
  figures.bytes = program.bytes_read;
  return figures;
}

// The row of the screen that holds the fatal error report, or an empty text.
std::string FatalReport(const PtyProgram& program) {
  for (int row = 1; row <= kRows; ++row) {
    std::string text = ScreenRowText(program, row);
    if (text.find(" in module ") != std::string::npos) {
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    }
  }
  return "";
}

// Runs the program with the keys typed in advance to its end. Should it come to a stop
// and wait with every key taken, as the fatal error stop does (it throws away keys typed
// before it waits), keys are pressed until it ends. The output is read back (it is small
// for these runs), so that a fatal error report can be shown.
RunFigures RunToEnd(const std::filesystem::path& directory, std::string_view keys) {
  PtyProgram program;
  Start(program, directory, keys, true);
  std::string fatal_report;
  if (WaitQuiet(program)) {
    fatal_report = FatalReport(program);
    PressKeysUntilExit(program, kAnyKey, kRunLimitMilliseconds);
  }
  const bool ended = Finish(program, 0);
  RunFigures figures = FiguresOf(program, ended);
  figures.fatal_report = fatal_report;
  return figures;
}

void BenchNoMatchSearch(const char* what, const std::filesystem::path& collection, int runs,
                        bool cat_target) {
  std::printf("\n== Search that matches nothing over %s, keys typed in advance (%d runs) ==\n",
              what, runs);
  const std::vector<std::string> names = CollectionFiles(collection);
  std::uintmax_t size = 0;
  for (const std::string& name : names) size += std::filesystem::file_size(collection / name);
  std::printf("  %zu files, %.1f MB\n", names.size(), static_cast<double>(size) / 1e6);

  std::vector<std::string> cat = {"cat"};
  std::vector<std::string> grep = {"grep", "-c", "Rating: "};
  // The same search by the command-line form: the same reader, without the terminal,
  // for a rating no entry has.
  const std::vector<std::string> print = {g_program, "--print", "=9", "."};
  cat.insert(cat.end(), names.begin(), names.end());
  grep.insert(grep.end(), names.begin(), names.end());

  const std::string keys = std::string(kNoMatchSearch) + std::string(kAnyKey);
  // Warms the file cache.
  RunToEnd(collection, keys);
  TimeCommand(collection, cat);
  TimeCommand(collection, grep);
  std::vector<double> program_times;
  std::vector<double> cpu_times;
  std::vector<double> cat_times;
  std::vector<double> grep_times;
  std::vector<double> print_times;
  // --print and grep both pinned to one processor, and their CPU times.
  std::vector<double> pinned_print_times;
  std::vector<double> pinned_print_cpu;
  std::vector<double> pinned_grep_times;
  std::vector<double> pinned_grep_cpu;
  long print_peak = 0;
  long peak = 0;
  bool all_ended = true;
  std::string fatal_report;
  std::printf("  %4s %12s %8s %8s %8s %8s %9s | %9s %8s %9s %8s\n", "run", "starsift ms", "cpu ms",
              "cat ms", "grep ms", "peak KB", "print ms", "pinned:", "cpu ms", "grep ms", "cpu ms");
  for (int run = 1; run <= runs; ++run) {
    const RunFigures figures = RunToEnd(collection, keys);
    const double cat_ms = TimeCommand(collection, cat);
    const double grep_ms = TimeCommand(collection, grep);
    const CommandFigures print_run = RunCommand(collection, print);
    const CommandFigures pinned_print = RunCommand(collection, print, true);
    const CommandFigures pinned_grep = RunCommand(collection, grep, true);
    program_times.push_back(figures.milliseconds);
    print_times.push_back(print_run.milliseconds);
    pinned_print_times.push_back(pinned_print.milliseconds);
    pinned_print_cpu.push_back(pinned_print.cpu_milliseconds);
    pinned_grep_times.push_back(pinned_grep.milliseconds);
    pinned_grep_cpu.push_back(pinned_grep.cpu_milliseconds);
    cpu_times.push_back(figures.cpu_milliseconds);
    cat_times.push_back(cat_ms);
    grep_times.push_back(grep_ms);
    peak = std::max(peak, figures.peak_kilobytes);
    print_peak = std::max({print_peak, print_run.peak_kilobytes, pinned_print.peak_kilobytes});
    std::printf("  %4d %12.1f %8.1f %8.1f %8.1f %8ld %9.1f | %9.1f %8.1f %9.1f %8.1f", run,
                figures.milliseconds, figures.cpu_milliseconds, cat_ms, grep_ms,
                figures.peak_kilobytes, print_run.milliseconds, pinned_print.milliseconds,
                pinned_print.cpu_milliseconds, pinned_grep.milliseconds,
                pinned_grep.cpu_milliseconds);
    if (!figures.ended || figures.status != 0) {
      all_ended = false;
      if (!figures.fatal_report.empty()) fatal_report = figures.fatal_report;
      std::printf("  (%s, status %d)", figures.ended ? "ended" : "stopped", figures.status);
    }
    std::printf("\n");
  }
  const double program_ms = Median(program_times);
  const double cat_ratio = program_ms / std::max(Median(cat_times), 1e-3);
  const double grep_ratio = program_ms / std::max(Median(grep_times), 1e-3);
  std::printf("  median: starsift %.1f ms (cpu %.1f ms), cat %.1f ms, grep %.1f ms\n", program_ms,
              Median(cpu_times), Median(cat_times), Median(grep_times));
  const double pinned_print_ms = Median(pinned_print_times);
  const double pinned_grep_ms = std::max(Median(pinned_grep_times), 1e-3);
  const double pinned_print_cpu_ms = Median(pinned_print_cpu);
  const double pinned_grep_cpu_ms = std::max(Median(pinned_grep_cpu), 1e-3);
  std::printf("  the same search by --print '=9', without a terminal: %.1f ms, %.2fx grep\n",
              Median(print_times), Median(print_times) / std::max(Median(grep_times), 1e-3));
  std::printf(
      "  pinned to processor 0: --print %.1f ms (cpu %.1f ms), grep %.1f ms (cpu %.1f ms)\n",
      pinned_print_ms, pinned_print_cpu_ms, pinned_grep_ms, pinned_grep_cpu_ms);
  if (!fatal_report.empty()) {
    std::printf("  the program stopped with: %s\n", fatal_report.c_str());
    std::printf("  (times of such runs include the fatal error stop and its key)\n");
  }
  const std::string over = std::string(" over ") + what;
  Target(all_ended, "the search ends normally (status 0) in every run" + over);
  if (cat_target) {
    Target(cat_ratio <= 2, "search at most 2x cat" + over + ": " + Format("%.2fx", cat_ratio));
  }
  Target(grep_ratio <= 2,
         "search at most 2x grep -c 'Rating: '" + over + ": " + Format("%.2fx", grep_ratio));
  Target(peak < kMemoryTargetKilobytes, "peak memory (VmHWM) under 8 MB" + over + ": " +
                                            Format("%.2f MB", static_cast<double>(peak) / 1024));
  constexpr double kPinnedGrepTimes = 1.5;
  const double wall_ratio = pinned_print_ms / pinned_grep_ms;
  const double cpu_ratio = pinned_print_cpu_ms / pinned_grep_cpu_ms;
  Target(wall_ratio <= kPinnedGrepTimes,
         "--print '=9' at most 1.5x grep -c 'Rating: ' in wall time, both pinned" + over + ": " +
             Format("%.2fx", wall_ratio));
  Target(cpu_ratio <= kPinnedGrepTimes,
         "--print '=9' at most 1.5x grep -c 'Rating: ' in CPU time, both pinned" + over + ": " +
             Format("%.2fx", cpu_ratio));
  Target(print_peak < kMemoryTargetKilobytes,
         "peak memory (VmHWM) of --print under 8 MB" + over + ": " +
             Format("%.2f MB", static_cast<double>(print_peak) / 1024));
}

// Returns the number of results pages (possibly a few too many), 0 when none could be
// counted.
int BenchPagingThroughput(const std::filesystem::path& collection) {
  std::printf("\n== Paging through everything, each key typed once the last was taken ==\n");
  PtyProgram program;
  Start(program, collection, kListEverything, false);
  WaitUntil(
      program,
      [&] {
        if (program.exited) return true;
        if (UnreadInput(program) == 0) SendBytes(program, kAnyKey);
        return false;
      },
      kRunLimitMilliseconds);
  const std::uint64_t taken = program.bytes_sent - static_cast<std::uint64_t>(UnreadInput(program));
  const bool ended = Finish(program, 0);
  const double seconds = Milliseconds(program.ended - program.started) / 1e3;
  // Every key after the dialog's shows a new page or, the last one, ends the program;
  // keys read together with the last are lost, so the count can be a few too many.
  const double pages = static_cast<double>(taken) - static_cast<double>(kListEverything.size());
  if (!ended) std::printf("  stopped after %.0f s\n", seconds);
  if (pages < 1) {
    std::printf("  no results pages were shown (%llu keys taken)\n",
                static_cast<unsigned long long>(taken));
    return 0;
  }
  std::printf("  %.0f pages in %.2f s: %.0f pages/s, %.0f bytes written per page\n", pages, seconds,
              pages / seconds, static_cast<double>(program.bytes_read) / pages);
  return ended ? static_cast<int>(pages) : 0;
}

// The program's peak resident memory so far, in kilobytes.
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Pages to the last page of the full listing, then back with PgUp and Home: how soon each
// page shown again starts to reach the terminal, and the peak memory after it all.
void BenchPagingBack(const std::filesystem::path& collection, int pages) {
  std::printf("\n== Paging to the end of the full listing (%d pages) and back ==\n", pages);
  constexpr int kPagesBack = 40;
  constexpr double kAnswerTargetMs = 50;
  constexpr std::string_view kPageUp = "\x1b[5~";
  constexpr std::string_view kHome = "\x1b[1~";
  if (pages < 1) {
    std::printf("  no page count: the paging run above did not come to its end\n");
    Target(false, "paging back over the full listing");
    return;
  }
  // The page count comes from the keys the paging run above had taken when the program
  // ended, and can be a few too many: keys typed while the program was ending on its last
  // key are read with it and lost, yet count as taken. So the keys are typed ahead only
  // to some way before the end, and then one at a time, each once the page before is
  // shown, until the status line says the listing has ended.
  PtyProgram program;
  Start(program, collection, kListEverything, true);  // the screen read back, for its status line
  constexpr int kPagesOneByOne = 40;
  const int ahead = std::max(0, pages - 1 - kPagesOneByOne);
  int sent = 0;
  WaitUntil(
      program,
      [&] {
        if (program.exited || sent == ahead) return true;
        if (UnreadInput(program) == 0) {
          SendBytes(program, kAnyKey);
          ++sent;
        }
        return false;
      },
      kRunLimitMilliseconds);
  const auto at_end = [&program] {
    return ScreenRowText(program, 24).starts_with("End of the listing");
  };
  for (int k = 0; k <= 2 * kPagesOneByOne && !program.exited; ++k) {
    if (!WaitQuiet(program, 5000) || at_end()) break;
    SendBytes(program, kAnyKey);
  }
  if (program.exited || !at_end()) {
    std::printf("  the program did not come to the last page: row 24 '%s'%s\n",
                ScreenRowText(program, 24).c_str(), program.exited ? ", ended" : "");
    StopProgram(program);
    Target(false, "paging back over the full listing");
    return;
  }
  const auto answer = [&program](std::string_view key) {
    const std::uint64_t before = program.bytes_read;
    const auto sent_at = Clock::now();
    SendBytes(program, key);
    WaitUntil(
        program, [&] { return program.exited || program.bytes_read > before; }, 5000);
    const double ms = Milliseconds(Clock::now() - sent_at);
    WaitQuiet(program, 5000);
    return ms;
  };
  std::vector<double> answers;
  for (int k = 0; k < kPagesBack; ++k) answers.push_back(answer(kPageUp));
  const double home = answer(kHome);
  const double slowest = *std::max_element(answers.begin(), answers.end());
  std::printf("  %d pages back with PgUp: median %.1f ms, slowest %.1f ms; Home %.1f ms\n",
              kPagesBack, Median(answers), slowest, home);
  Target(std::max(slowest, home) <= kAnswerTargetMs,
         "a page shown again within 50 ms: " + Format("%.1f ms", std::max(slowest, home)));
  const long peak = PeakKilobytes(program.pid);
  Target(peak > 0 && peak < kMemoryTargetKilobytes,
         "peak memory (VmHWM) under 8 MB after paging to the end and back: " +
             Format("%.2f MB", static_cast<double>(peak) / 1024));
  StopProgram(program);
}

// End and finds over the full listing, keys typed in advance, each run to its end beside
// the search that matches nothing: End reads the whole collection to show the last page,
// a find of a text that is nowhere reads it from the second page to the end (End then
// shows the last page, which is known by then). Then the peak memory after End, a find
// back to the first page and one forward again.
void BenchEndAndFind(const std::filesystem::path& collection, int runs) {
  std::printf(
      "\n== End and find over the full listing beside a search that matches nothing "
      "(%d runs) ==\n",
      runs);
  const std::string any_key(kAnyKey);
  const std::string end(kEnd);
  const std::string no_match = std::string(kNoMatchSearch) + any_key;
  const std::string to_the_end = std::string(kListEverything) + end + any_key;
  const std::string find_nowhere =
      std::string(kListEverything) + "/" + std::string(kNowhere) + "\r" + end + any_key;
  RunToEnd(collection, no_match);  // warms the file cache
  struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
  };
  Times search, end_times, find;
  bool all_ended = true;
  std::printf("  %4s %18s %18s %18s\n", "run", "no match ms (cpu)", "End ms (cpu)",
              "find ms (cpu)");
  for (int run = 1; run <= runs; ++run) {
    const RunFigures figures[] = {RunToEnd(collection, no_match), RunToEnd(collection, to_the_end),
                                  RunToEnd(collection, find_nowhere)};
    Times* times[] = {&search, &end_times, &find};
    std::printf("  %4d", run);
    for (int k = 0; k < 3; ++k) {
      times[k]->wall.push_back(figures[k].milliseconds);
      times[k]->cpu.push_back(figures[k].cpu_milliseconds);
      all_ended = all_ended && figures[k].ended && figures[k].status == 0;
      std::printf(" %9.1f (%6.1f)", figures[k].milliseconds, figures[k].cpu_milliseconds);
    }
    std::printf("\n");
  }
  std::printf(
      "  median: no match %.1f ms (cpu %.1f ms), End %.1f ms (cpu %.1f ms), find %.1f ms "
      "(cpu %.1f ms)\n",
      Median(search.wall), Median(search.cpu), Median(end_times.wall), Median(end_times.cpu),
      Median(find.wall), Median(find.cpu));
  Target(all_ended, "End and the find end normally (status 0) in every run");
  const double search_wall = std::max(Median(search.wall), 1e-3);
  const double search_cpu = std::max(Median(search.cpu), 1e-3);
  for (const auto& [what, times] : {std::pair<const char*, const Times*>{"End", &end_times},
                                    {"a find of a text that is nowhere", &find}}) {
    const double wall = Median(times->wall) / search_wall;
    const double cpu = Median(times->cpu) / search_cpu;
    Target(wall <= 1.5 && cpu <= 1.5, std::string(what) +
                                          " at most 1.5x the search that matches nothing: " +
                                          Format("%.2fx wall", wall) + Format(", %.2fx cpu", cpu));
  }

  const std::string back_and_forth =
      std::string(kListEverything) + end + "/" + std::string(kFirstCard) + "\rNn" + end + any_key;
  const RunFigures figures = RunToEnd(collection, back_and_forth);
  std::printf("  End, a find back to the first page and forward again: %.1f ms (cpu %.1f ms)\n",
              figures.milliseconds, figures.cpu_milliseconds);
  Target(figures.ended && figures.peak_kilobytes < kMemoryTargetKilobytes,
         "peak memory (VmHWM) under 8 MB after End and finding back and forth: " +
             Format("%.2f MB", static_cast<double>(figures.peak_kilobytes) / 1024));
}

// How the cells of the screen look, for counting the cells a page turn changes.
std::vector<CellLook> Snapshot(const PtyProgram& program) {
  std::vector<CellLook> cells;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      cells.push_back(ScreenCellLook(program, row, column));
    }
  }
  return cells;
}

int ChangedCells(const std::vector<CellLook>& before, const std::vector<CellLook>& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const CellLook& a = before[i];
    const CellLook& b = after[i];
    if (a.text != b.text || a.bold != b.bold || a.reverse != b.reverse ||
        a.foreground != b.foreground || a.background != b.background ||
        a.foreground_index != b.foreground_index || a.background_index != b.background_index) {
      ++changed;
    }
  }
  return changed;
}

void BenchPageCost(const std::filesystem::path& collection) {
  std::printf("\n== The first %d page turns, one key at a time, read back ==\n", kSampledPages);
  PtyProgram program;
  Start(program, collection, kListEverything, true);
  if (!WaitQuiet(program)) {
    std::printf("  the program ended before the first page\n");
    Target(false, "page turns to measure");
    return;
  }
  std::vector<CellLook> before = Snapshot(program);
  std::printf("  dialog to first results page: %llu bytes\n",
              static_cast<unsigned long long>(program.bytes_read));
  std::uint64_t bytes = 0;
  std::uint64_t changed = 0;
  int pages = 0;
  for (; pages < kSampledPages; ++pages) {
    const std::uint64_t bytes_before = program.bytes_read;
    SendBytes(program, kAnyKey);
    if (!WaitQuiet(program)) break;
    const std::vector<CellLook> after = Snapshot(program);
    bytes += program.bytes_read - bytes_before;
    changed += static_cast<std::uint64_t>(ChangedCells(before, after));
    before = after;
  }
  if (pages == 0 || changed == 0) {
    std::printf("  no page turns to measure\n");
    Target(false, "page turns to measure");
  } else {
    const double per_cell = static_cast<double>(bytes) / static_cast<double>(changed);
    std::printf("  %d page turns: %.0f changed cells and %.0f bytes per turn\n", pages,
                static_cast<double>(changed) / pages, static_cast<double>(bytes) / pages);
    Target(per_cell <= 3, "at most 3 bytes written per changed cell: " + Format("%.2f", per_cell));
  }
  if (!program.exited) {
    const std::uint64_t bytes_before = program.bytes_read;
    PumpFor(program, kIdleMilliseconds);
    const std::uint64_t idle_bytes = program.bytes_read - bytes_before;
    Target(idle_bytes == 0, "nothing written while an unchanged page is left for " +
                                std::to_string(kIdleMilliseconds) +
                                " ms: " + std::to_string(idle_bytes) + " bytes");
  }
}

// How often the program went to sleep so far (its voluntary context switches); -1 when
// that cannot be read.
long WakeUps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// Leaves the waiting program alone for a while: CPU used, wake-ups and bytes written
// meanwhile. A wait sleeps until something happens: no wake-up at all while idle.
void MeasureIdle(PtyProgram& program, const char* wait) {
  if (program.exited) {
    std::printf("  %s not reached: the program had ended\n", wait);
    Target(false, std::string("under 2% of a core idle in the ") + wait);
    return;
  }
  const std::uint64_t cpu_before = CpuNanoseconds(program.pid);
  const long wake_ups_before = WakeUps(program.pid);
  const std::uint64_t bytes_before = program.bytes_read;
  const auto started = Clock::now();
  PumpFor(program, kIdleMilliseconds);
  const double wall_ns = Milliseconds(Clock::now() - started) * 1e6;
  const double cpu =
      program.exited ? 0 : static_cast<double>(CpuNanoseconds(program.pid) - cpu_before);
  const long wake_ups = program.exited ? -1 : WakeUps(program.pid) - wake_ups_before;
  const double percent = 100 * cpu / wall_ns;
  Target(!program.exited && percent < 2 && wake_ups == 0,
         std::string("under 2% of a core and no wake-up idle in the ") + wait + ": " +
             Format("%.2f%%", percent) + ", " + std::to_string(wake_ups) + " wake-ups in " +
             std::to_string(kIdleMilliseconds) + " ms, " +
             std::to_string(program.bytes_read - bytes_before) + " bytes written");
}

void BenchIdle(const std::filesystem::path& collection, const std::filesystem::path& empty) {
  std::printf("\n== Idle waits, %d ms each ==\n", kIdleMilliseconds);
  {
    PtyProgram program;
    Start(program, collection, "", true);
    WaitQuiet(program);
    MeasureIdle(program, "criteria dialog");
    const std::uint64_t before = program.bytes_read;
    SendBytes(program, "Z");  // a key the dialog does not use
    WaitQuiet(program);
    const std::uint64_t ignored_bytes = program.bytes_read - before;
    Target(ignored_bytes == 0, "nothing written for an ignored key in the dialog: " +
                                   std::to_string(ignored_bytes) + " bytes");
    SendBytes(program, "r");
    WaitQuiet(program);
    MeasureIdle(program, "rating field");
    SendBytes(program, "\r");
    WaitQuiet(program);
    SendBytes(program, kListEverything);
    WaitQuiet(program);
    MeasureIdle(program, "page break");
    SendBytes(program, "/" + std::string(kNowhere));
    WaitQuiet(program);
    MeasureIdle(program, "find prompt");
    // The find reads the whole collection, then says so on row 24 and waits.
    SendBytes(program, "\r");
    WaitQuiet(program);
    MeasureIdle(program, "wait after a text not found");
  }
  {
    PtyProgram program;
    Start(program, collection, kNoMatchSearch, true);
    WaitQuiet(program);
    MeasureIdle(program, "final wait");
    SendBytes(program, kAnyKey);
    Finish(program);
  }
  {
    PtyProgram program;
    Start(program, empty, kNoMatchSearch, true);
    WaitQuiet(program);
    PumpFor(program, 600);  // past the pause before the stop waits for a key
    MeasureIdle(program, "fatal error stop (File not found)");
    PressKeysUntilExit(program, kAnyKey);
  }
}

void WriteIfMissing(const std::filesystem::path& path, const std::string& head, char fill,
                    std::size_t fill_bytes, const std::string& tail = "") {
  std::error_code error;
  if (std::filesystem::file_size(path, error) == head.size() + fill_bytes + tail.size()) return;
  std::ofstream file(path, std::ios::binary);
  file << head;
  const std::string chunk(1 << 20, fill);
  for (std::size_t left = fill_bytes; left > 0;) {
    const std::size_t part = std::min(left, chunk.size());
    file.write(chunk.data(), static_cast<std::streamsize>(part));
    left -= part;
  }
  file << tail;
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
    const RunFigures figures = RunToEnd(place, kNoMatchSearch);
    std::printf("  %-28s %s in %.0f ms\n", c.what, figures.ended ? "ended" : "DID NOT END",
                figures.milliseconds);
    // Titles cost nothing; one card's lines may take their 16 MiB before "Out of memory".
    const long limit =
        c.card_lines > 0 ? kMemoryTargetKilobytes + kCardLinesKilobytes : kMemoryTargetKilobytes;
    Target(figures.ended && figures.peak_kilobytes < limit,
           "peak memory (VmHWM) under " + Format("%.0f MB", static_cast<double>(limit) / 1024) +
               ", empty lines " + c.what + ": " +
               Format("%.2f MB", static_cast<double>(figures.peak_kilobytes) / 1024));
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

// A title file of NULs before its one title: every byte goes through the careful rules,
// which drop NULs. Timed by --print beside cat of the same file, wall and CPU time.
void BenchNulFile(const std::filesystem::path& directory, int runs) {
  constexpr std::size_t kNulBytes = std::size_t{64} << 20;
  constexpr double kCatTimes = 5;
  std::printf("\n== A title file of %zu MiB of NUL bytes, by --print (%d runs) ==\n",
              kNulBytes >> 20, runs);
  std::filesystem::create_directories(directory);
  WriteIfMissing(directory / "card.inf", "1\r\n", ' ', 0);
  WriteIfMissing(directory / "card.ovv", "", '\0', kNulBytes, "Harbor Hall Open\r\n");
  WriteIfMissing(directory / "cardra.001", "3\r\n1\r\nRating: ***\r\nHarbor Hall\r\n", ' ', 0);
  const std::vector<std::string> print = {g_program, "--print", "all", "."};
  const std::vector<std::string> cat = {"cat", "card.ovv"};
  TimeCommand(directory, print);  // warms the file cache
  std::vector<double> print_times, print_cpu, cat_times, cat_cpu;
  for (int run = 0; run < runs; ++run) {
    double cpu = 0;
    print_times.push_back(TimeCommand(directory, print, &cpu));
    print_cpu.push_back(cpu);
    cat_times.push_back(TimeCommand(directory, cat, &cpu));
    cat_cpu.push_back(cpu);
  }
  const double megabytes = static_cast<double>(kNulBytes) / 1e6;
  const double print_ms = Median(print_times);
  const double cat_ms = std::max(Median(cat_times), 1e-3);
  std::printf("  --print %.1f ms (cpu %.1f ms), %.0f MB/s; cat %.1f ms (cpu %.1f ms), %.0f MB/s\n",
              print_ms, Median(print_cpu), megabytes / (print_ms / 1e3), cat_ms, Median(cat_cpu),
              megabytes / (cat_ms / 1e3));
  Target(print_ms <= kCatTimes * cat_ms,
         "a file of NULs read within 5x cat: " + Format("%.2fx", print_ms / cat_ms));
}

// Median wall and CPU time and the largest peak memory of a command over the runs.

CommandFigures TimeRuns(const std::filesystem::path& directory,
                        const std::vector<std::string>& command, int runs,
                        const std::filesystem::path& remove_before = {}) {
  std::vector<double> wall, cpu;
  CommandFigures figures;
  for (int run = 0; run < runs; ++run) {
    if (!remove_before.empty()) std::filesystem::remove_all(remove_before);
    double cpu_ms = 0;
    long peak = 0;
    wall.push_back(TimeCommand(directory, command, &cpu_ms, &peak));
    cpu.push_back(cpu_ms);
    figures.peak_kilobytes = std::max(figures.peak_kilobytes, peak);
  }
  figures.milliseconds = Median(wall);
  figures.cpu_milliseconds = Median(cpu);
  return figures;
}

void PrintFigures(const char* what, const CommandFigures& figures) {
  std::printf("  %-34s %8.1f ms (cpu %7.1f ms), peak %6.2f MB\n", what, figures.milliseconds,
              figures.cpu_milliseconds, static_cast<double>(figures.peak_kilobytes) / 1024);
}

// --export beside --print all, then --import of the export beside the export.
void BenchCollection(const std::filesystem::path& collection, int runs) {
  constexpr double kExportTimes = 3;
  constexpr double kImportTimes = 5;
  constexpr long kTargetKilobytes = 16 * 1024;
  std::printf("\n== --export and --import of the limit collection (%d runs) ==\n", runs);
  const std::filesystem::path data = collection.parent_path();
  const std::filesystem::path exported = data / "limit-export.jsonl";
  {
    // The export to import, written once.
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(exported.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      execl(g_program.c_str(), g_program.c_str(), "--export", collection.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("  --export failed\n");
      Target(false, "--export of the limit collection");
      return;
    }
  }
  std::printf("  the export: %.1f MB\n",
              static_cast<double>(std::filesystem::file_size(exported)) / 1e6);
  const std::vector<std::string> print = {g_program, "--print", "all", "."};
  const std::vector<std::string> export_command = {g_program, "--export", "."};
  // In memory where there is a file system there for it, so that syncing costs nothing.
  const std::filesystem::path memory =
      std::filesystem::is_directory("/dev/shm")
          ? std::filesystem::path("/dev/shm") / ("starsift-bench-" + std::to_string(getpid()))
          : data / "imported-in-memory";
  const std::filesystem::path disk = data / "imported";
  const auto import_into = [&](const std::filesystem::path& folder) {
    return std::vector<std::string>{g_program, "--import=" + exported.string(), folder.string()};
  };
  TimeCommand(collection, print);  // warms the file cache
  TimeCommand(collection, export_command);
  const CommandFigures printed = TimeRuns(collection, print, runs);
  const CommandFigures exporting = TimeRuns(collection, export_command, runs);
  const CommandFigures in_memory = TimeRuns(collection, import_into(memory), runs, memory);
  const CommandFigures on_disk = TimeRuns(collection, import_into(disk), runs, disk);
  PrintFigures("--print all", printed);
  PrintFigures("--export", exporting);
  PrintFigures(("--import into " + memory.parent_path().string()).c_str(), in_memory);
  PrintFigures("--import onto the collection's disk", on_disk);
  bool same = true;
  for (const std::string& name : CollectionFiles(collection)) {
    std::ifstream a(collection / name, std::ios::binary), b(memory / name, std::ios::binary);
    same = same && std::string(std::istreambuf_iterator<char>(a), {}) ==
                       std::string(std::istreambuf_iterator<char>(b), {});
  }
  std::filesystem::remove_all(memory);
  std::filesystem::remove_all(disk);
  const double export_ratio = exporting.milliseconds / std::max(printed.milliseconds, 1e-3);
  const double import_ratio = in_memory.milliseconds / std::max(exporting.milliseconds, 1e-3);
  std::printf("  onto the disk the import takes %.2fx the export; the rest is the disk's sync\n",
              on_disk.milliseconds / std::max(exporting.milliseconds, 1e-3));
  Target(same, "the import writes the collection it was exported from, byte for byte");
  Target(export_ratio <= kExportTimes,
         "--export within 3x --print all: " + Format("%.2fx", export_ratio));
  Target(import_ratio <= kImportTimes,
         "--import of the export within 5x the export: " + Format("%.2fx", import_ratio));
  const long peak =
      std::max({exporting.peak_kilobytes, in_memory.peak_kilobytes, on_disk.peak_kilobytes});
  Target(peak < kTargetKilobytes, "--export and --import under 16 MB (VmHWM): " +
                                      Format("%.2f MB", static_cast<double>(peak) / 1024));
}

// --- find: the listing forms of finding -------------------------------------------------

// Runs the program with the arguments in the directory, output to /dev/null: its times,
// peak resident memory (VmHWM) and exit status.
CommandFigures RunListing(const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {g_program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunCommand(directory, std::move(words));
}

void BenchFind(const std::filesystem::path& collection, int runs) {
  std::printf("\n== Finding over the limit collection, without a terminal (%d runs) ==\n", runs);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } forms[] = {
      {"--print =DUD", {"--print", "=DUD", "."}},
      {"--count all", {"--count", "all", "."}},
      {"--summary all", {"--summary", "all", "."}},
      {"--print all -m Kestrel", {"--print", "all", "-m", "Kestrel", "."}},
      {"--print all", {"--print", "all", "."}},
      {"--sort=best --print all", {"--sort=best", "--print", "all", "."}},
  };
  constexpr std::size_t kForms = std::size(forms);
  std::vector<double> wall[kForms];
  std::vector<double> cpu[kForms];
  long peak[kForms] = {};
  bool all_found = true;
  for (const auto& form : forms) RunListing(collection, form.arguments);  // warms the cache
  for (int run = 0; run < runs; ++run) {
    // Each run starts with another form, so that none always follows the same one.
    for (std::size_t step = 0; step < kForms; ++step) {
      const std::size_t k = (step + static_cast<std::size_t>(run)) % kForms;
      const CommandFigures figures = RunListing(collection, forms[k].arguments);
      wall[k].push_back(figures.milliseconds);
      cpu[k].push_back(figures.cpu_milliseconds);
      peak[k] = std::max(peak[k], figures.peak_kilobytes);
      // Every form finds something but the search for duds.
      all_found = all_found && figures.status == (k == 0 ? 1 : 0);
    }
  }
  std::printf("  %-26s %10s %10s %10s\n", "median of", "wall ms", "cpu ms", "peak KB");
  for (std::size_t k = 0; k < kForms; ++k) {
    std::printf("  %-26s %10.1f %10.1f %10ld\n", forms[k].name, Median(wall[k]), Median(cpu[k]),
                peak[k]);
  }
  Target(all_found, "every form ends with the status of what it found");
  const double no_match = std::max(Median(wall[0]), 1e-3);
  for (std::size_t form = 1; form <= 3; ++form) {
    const double ratio = Median(wall[form]) / no_match;
    const double cpu_ratio = Median(cpu[form]) / std::max(Median(cpu[0]), 1e-3);
    Target(ratio <= 1.5, std::string(forms[form].name) + " at most 1.5x the search that matches " +
                             "nothing: " + Format("%.2fx", ratio) + " (cpu " +
                             Format("%.2fx", cpu_ratio) + ")");
  }
  const double sort_ratio = Median(wall[5]) / std::max(Median(wall[4]), 1e-3);
  Target(sort_ratio <= 3,
         "--sort=best --print all at most 3x --print all: " + Format("%.2fx", sort_ratio) +
             " (cpu " + Format("%.2fx", Median(cpu[5]) / std::max(Median(cpu[4]), 1e-3)) + ")");
  Target(peak[5] < kMemoryTargetKilobytes,
         "peak memory (VmHWM) of --sort=best --print all under 8 MB: " +
             Format("%.2f MB", static_cast<double>(peak[5]) / 1024));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: %s PROGRAM LIMIT_COLLECTION TENFOLD_COLLECTION [RUNS [PARTS]]\n",
                 argv[0]);
    return 2;
  }
  g_program = std::filesystem::absolute(argv[1]).string();
  const std::filesystem::path collection = std::filesystem::absolute(argv[2]);
  const std::filesystem::path tenfold = std::filesystem::absolute(argv[3]);
  const int runs = argc >= 5 ? std::max(1, std::atoi(argv[4])) : 7;
  const std::string parts = argc == 6 ? std::string(",") + argv[5] + "," : "";
  const auto wanted = [&parts](const char* part) {
    return parts.empty() || parts.find(std::string(",") + part + ",") != std::string::npos;
  };
  for (const auto& folder : {collection, tenfold}) {
    if (!std::filesystem::exists(folder / "card.inf")) {
      std::fprintf(stderr, "%s holds no card collection\n", folder.c_str());
      return 2;
    }
  }
  const std::filesystem::path empty = collection.parent_path() / "empty";
  std::filesystem::create_directories(empty);

  if (wanted("search")) BenchNoMatchSearch("the limit collection", collection, runs, true);
  if (wanted("tenfold")) BenchNoMatchSearch("ten times the limit", tenfold, runs, false);
  int pages = 0;
  if (wanted("paging") || wanted("back")) pages = BenchPagingThroughput(collection);
  if (wanted("back")) BenchPagingBack(collection, pages);
  if (wanted("end")) BenchEndAndFind(collection, runs);
  if (wanted("pages")) BenchPageCost(collection);
  if (wanted("idle")) BenchIdle(collection, empty);
  if (wanted("long")) BenchLongLines(collection.parent_path() / "long-lines");
  if (wanted("many")) BenchManyLines(collection.parent_path() / "many-lines");
  if (wanted("nul")) BenchNulFile(collection.parent_path() / "nul-title", runs);
  if (wanted("collection")) BenchCollection(collection, runs);
  if (wanted("find")) BenchFind(collection, runs);

  int missed = 0;
  for (const Outcome& outcome : g_outcomes) missed += outcome.met ? 0 : 1;
  std::printf("\n== %zu targets: %zu pass, %d miss ==\n", g_outcomes.size(),
              g_outcomes.size() - static_cast<std::size_t>(missed), missed);
  for (const Outcome& outcome : g_outcomes) {
    if (!outcome.met) std::printf("  miss  %s\n", outcome.target.c_str());
  }
  return missed > 0 ? 1 : 0;
}
