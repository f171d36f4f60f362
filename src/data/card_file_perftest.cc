// Speed of the two reading rules over card-text files shaped like a real collection.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>

#include "common/text.h"
#include "data/card_file.h"

namespace {

// A temporary directory, made the current one for as long as the benchmarks run.
struct ScratchDirectory {
  ScratchDirectory() {
    char pattern[] = "/tmp/starsift-perf-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
  std::filesystem::path previous;
};

ScratchDirectory& Scratch() {
  static ScratchDirectory scratch;
  return scratch;
}

CardFile Open(const char* name) {
  auto opened = OpenCardFile(Scratch().path.string(), name);
  if (!std::holds_alternative<CardFile>(opened)) std::abort();
  return std::move(std::get<CardFile>(opened));
}

// About a megabyte of card text: count lines, match lines and rating lines, CR LF.
std::size_t WriteCardText(const std::string& name) {
  Scratch();
  std::string bytes;
  for (int block = 0; bytes.size() < 1000000; ++block) {
    bytes += "3\r\n";
    bytes += "Aldo Vance vs. Pim Kestrel, Harbor Hall\r\n";
    bytes += "Round " + std::to_string(block % 12 + 1) + ", June 7, 2009\r\n";
    bytes += "Decided on a late counter\r\n";
    bytes += "Rating: ** 1/2\r\n";
  }
  std::ofstream(name, std::ios::binary) << bytes;
  return bytes.size();
}

void BM_ReadTextLine(benchmark::State& state) {
  const std::size_t size = WriteCardText("lines.txt");
  std::int64_t lines = 0;
  for (auto _ : state) {
    CardFile file = Open("lines.txt");
    Text line;
    while (!ReadTextLine(file, line)) {
      ++lines;
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTextLine);

// A card's count line as the main sequence reads it.
void BM_ReadNumberField(benchmark::State& state) {
  Scratch();
  std::string bytes;
  while (bytes.size() < 1000000) bytes += "27\r\n";
  std::ofstream("counts.txt", std::ios::binary) << bytes;
  const std::size_t fields = bytes.size() / 4;
  for (auto _ : state) {
    CardFile file = Open("counts.txt");
    float value = 0;
    for (std::size_t i = 0; i < fields; ++i) {
      benchmark::DoNotOptimize(ReadNumberField(file, value));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields));
}
BENCHMARK(BM_ReadNumberField);

// A line far longer than a text holds: the tail is read and dropped.
void BM_ReadTextLineLongerThanText(benchmark::State& state) {
  Scratch();
  const std::size_t size = 16 * 1024 * 1024;
  std::ofstream("long.txt", std::ios::binary) << std::string(size, 'x');
  for (auto _ : state) {
    CardFile file = Open("long.txt");
    Text line;
    if (ReadTextLine(file, line) || line.size() != kMaxTextLength) {
      state.SkipWithError("line not cut to a text's length");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReadTextLineLongerThanText)->Unit(benchmark::kMillisecond);

}  // namespace
