// Speed of passing over the pages of a listing without drawing them, as End and a find
// do, beside the search that matches nothing over the same collection: 3,000 cards in
// 100 card-text files shaped like the bench's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>

#include "data/card_database.h"
#include "report/collection_listing.h"
#include "report/entry_filter.h"
#include "report/listing_find.h"
#include "report/paged_listing.h"

namespace {

constexpr int kFiles = 100;

// A collection in a temporary directory, removed at the end.
struct Collection {
  Collection() {
    char pattern[] = "/tmp/starsift-perf-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    const char* const ratings[] = {"** 1/2", "-* 1/4", "***", " 3/4", "**** 1/4"};
    const char* const notes[] = {"Decided on a late counter", "Slow opening, strong finish",
                                 "Stopped early after a cut"};
    std::string titles;
    for (int file = 1; file <= kFiles; ++file) {
      std::string text;
      for (int c = 1; c <= kCardsPerFile; ++c) {
        const int number = (file - 1) * kCardsPerFile + c;
        titles += "Riverside Dome May card " + std::to_string(number) + "\r\n";
        std::string lines;
        int count = 0;
        for (int block = 0; block < 3 + number % 4; ++block) {
          const int body = 2 + (number + block) % 3;
          lines += std::to_string(body) + "\r\nAldo Vance vs. Pim Kestrel, Harbor Hall\r\n" +
                   "Round 5, June 7, 2009\r\n";
          for (int k = 3; k <= body; ++k) lines += std::string(notes[k % 3]) + "\r\n";
          lines += std::string("Rating: ") + ratings[(number + block) % 5] + "\r\n";
          count += body + 2;
          if (block % 3 == 0) {
            lines += "Notes from the local paper\r\n";
            ++count;
          }
        }
        text += std::to_string(count) + "\r\n" + lines;
      }
      std::ofstream(path / CardTextFileName(file), std::ios::binary) << text;
    }
    std::ofstream(path / "card.inf", std::ios::binary)
        << std::to_string(kFiles * kCardsPerFile) << "\r\n";
    std::ofstream(path / "card.ovv", std::ios::binary) << titles;
  }
  ~Collection() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

const Collection& TheCollection() {
  static const Collection collection;
  return collection;
}

// The listing for "Equal to DUD", which no rating meets, or for every rating.
CollectionListing Listing(SearchMode mode) {
  auto opened = OpenCardDatabase(TheCollection().path.string());
  if (!std::holds_alternative<CardDatabase>(opened)) std::abort();
  SearchCriteria criteria;
  criteria.mode = mode;
  criteria.rating = 0;
  return StartCollectionListing(std::move(std::get<CardDatabase>(opened)), criteria);
}

// Passes over every page of the listing; returns how many there were.
std::int64_t PassAll(CollectionListing& listing, Finding* find) {
  std::int64_t pages = 0;
  for (;;) {
    const auto passed = PassPage(listing, find);
    if (!std::holds_alternative<PassedPage>(passed)) std::abort();
    ++pages;
    if (std::get<PassedPage>(passed).fill == PageFill::kEnded) return pages;
  }
}

// The search that matches nothing: every card read and every rating looked at.
void BM_NoMatchSearch(benchmark::State& state) {
  for (auto _ : state) {
    CollectionListing listing = Listing(SearchMode::EqualTo);
    benchmark::DoNotOptimize(PassAll(listing, nullptr));
  }
  state.SetLabel("one pass over the collection");
}
BENCHMARK(BM_NoMatchSearch)->Unit(benchmark::kMillisecond);

// End: every entry listed and every page passed over.
void BM_PassEveryPage(benchmark::State& state) {
  std::int64_t pages = 0;
  for (auto _ : state) {
    CollectionListing listing = Listing(SearchMode::AnyRating);
    pages = PassAll(listing, nullptr);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PassEveryPage)->Unit(benchmark::kMillisecond);

// End in a listing filtered for cards 17, 170 to 179 and 1700 to 1799 (111 of 3,000).
void BM_PassEveryPageFiltered(benchmark::State& state) {
  for (auto _ : state) {
    CollectionListing listing = Listing(SearchMode::AnyRating);
    listing.filter = MakeEntryFilter({"May card 17"});
    benchmark::DoNotOptimize(PassAll(listing, nullptr));
  }
}
BENCHMARK(BM_PassEveryPageFiltered)->Unit(benchmark::kMillisecond);

// A find of a text that is nowhere: every row of every page looked at.
void BM_FindOverEveryPage(benchmark::State& state) {
  const FindText text = MakeFindText(state.range(0) == 0 ? "qqq" : "Vance vs. Pim Kestrel, Riv");
  for (auto _ : state) {
    CollectionListing listing = Listing(SearchMode::AnyRating);
    Finding finding{text, CardLook{}};
    benchmark::DoNotOptimize(PassAll(listing, &finding));
  }
}
BENCHMARK(BM_FindOverEveryPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
