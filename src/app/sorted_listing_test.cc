#include "app/sorted_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/print_command.h"
#include "data/card_test_support.h"
#include "report/json_printer.h"
#include "report/printer_output_test_support.h"

namespace {

std::string SampleDirectory() {
  return STARSIFT_SAMPLE_DIR;
}

struct Listed {
  std::string out;
  std::optional<CardFailure> failure;
  std::int64_t passes = 0;
  bool by_spots = false;  // whether the later passes read the entries by their spots
};

SearchCriteria Every() {
  SearchCriteria every;
  every.mode = SearchMode::AnyRating;
  return every;
}

// The spot budgets that make a listing read its later passes by the entries' spots, or by
// reading the collection again.
constexpr std::size_t kBySpots = kSortedSpotBudget;
constexpr std::size_t kByCards = 0;

Listed List(const std::string& directory, SortOrder order, std::size_t budget,
            EntryPrinter print = AppendEntryJson, const EntryFilter* filter = nullptr,
            const SearchCriteria& criteria = Every(), std::size_t spot_budget = kBySpots) {
  ListingSink sink;
  sink.filter = filter;
  sink.print = print;
  SortedListing sorted = StartSortedListing(order, print, EntryJsonSizeBound);
  sorted.budget = budget;
  sorted.spot_budget = spot_budget;
  if (order != SortOrder::kCard) sink.sorted = &sorted;
  OutputStream stream;
  stream.descriptor = -1;  // never written: everything stays pending
  const PrintOutcome outcome = PrintMatches(directory, criteria, sink, stream);
  return Listed{stream.pending, outcome.failure, sorted.passes, sorted.by_spots};
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The card-order listing sorted the slow way: by stars, ties in card order.
std::vector<std::string> SortedSlowly(const std::string& card_order, SortOrder order) {
  std::vector<std::string> lines = Split(card_order);
  std::stable_sort(lines.begin(), lines.end(), [order](const std::string& a, const std::string& b) {
    const double stars_a = ReadJsonLines(a + "\n")[0]["stars"].number;
    const double stars_b = ReadJsonLines(b + "\n")[0]["stars"].number;
    return order == SortOrder::kBest ? stars_a > stars_b : stars_a < stars_b;
  });
  return lines;
}

// Whatever the budget, and however many passes it takes, the entries come best first (or
// worst first), ties in card order.
TEST(SortedListingTest, ListsEveryEntryInTheOrderOfItsRatingTiesInCardOrder) {
  const std::string card_order = List(SampleDirectory(), SortOrder::kCard, 0).out;
  ASSERT_EQ(Split(card_order).size(), 148u);
  for (const SortOrder order : {SortOrder::kBest, SortOrder::kWorst}) {
    const std::vector<std::string> expected = SortedSlowly(card_order, order);
    for (const auto& [budget, spot_budget] : {std::pair{std::size_t{0}, kBySpots},
                                              {std::size_t{1}, kBySpots},
                                              {std::size_t{40000}, kBySpots},
                                              {std::size_t{200000}, kBySpots},
                                              {kSortedListingBudget, kBySpots},
                                              {std::size_t{0}, kByCards},
                                              {std::size_t{40000}, kByCards},
                                              {std::size_t{1000}, std::size_t{1000}}}) {
      SCOPED_TRACE(std::to_string(budget) + " " + std::to_string(spot_budget));
      const Listed sorted =
          List(SampleDirectory(), order, budget, AppendEntryJson, nullptr, Every(), spot_budget);
      EXPECT_FALSE(sorted.failure);
      EXPECT_EQ(Split(sorted.out), expected);
      // The sample's cards are all plain: their spots are kept while they fit.
      EXPECT_EQ(sorted.by_spots, spot_budget == kBySpots);
      // With all held at once, the first reading is the only one; with none, each of the
      // sample's 29 ratings takes a reading of its own after it.
      if (budget == kSortedListingBudget) {
        EXPECT_EQ(sorted.passes, 1);
      }
      if (budget == 0) {
        EXPECT_EQ(sorted.passes, 30);
      }
    }
  }
}

// A later reading looks only at the ratings it writes or holds; those of them that the
// criteria leave out are still left out.
TEST(SortedListingTest, SortsTheEntriesThatMeetTheCriteria) {
  SearchCriteria criteria;
  criteria.mode = SearchMode::OtherThan;
  criteria.rating = 2;
  const std::string card_order =
      List(SampleDirectory(), SortOrder::kCard, 0, AppendEntryJson, nullptr, criteria).out;
  ASSERT_EQ(card_order.find("\"stars\":2,"), std::string::npos);
  for (const SortOrder order : {SortOrder::kBest, SortOrder::kWorst}) {
    for (const std::size_t budget : {std::size_t{0}, std::size_t{100000}}) {
      for (const std::size_t spot_budget : {kBySpots, kByCards}) {
        EXPECT_EQ(Split(List(SampleDirectory(), order, budget, AppendEntryJson, nullptr, criteria,
                             spot_budget)
                            .out),
                  SortedSlowly(card_order, order));
      }
    }
  }
}

TEST(SortedListingTest, SortsTheEntriesThatPassTheFilter) {
  const EntryFilter filter = MakeEntryFilter({"kestrel"});
  const std::string card_order =
      List(SampleDirectory(), SortOrder::kCard, 0, AppendEntryJson, &filter).out;
  ASSERT_GT(Split(card_order).size(), 5u);
  for (const std::size_t spot_budget : {kBySpots, kByCards}) {
    EXPECT_EQ(Split(List(SampleDirectory(), SortOrder::kBest, 1000, AppendEntryJson, &filter,
                         Every(), spot_budget)
                        .out),
              SortedSlowly(card_order, SortOrder::kBest));
  }
}

// A file read again must be the one first read: one that changed between two readings
// stops the listing with the reader's failure, after what was written before it.
class SortedListingFilesTest : public CardDirectoryTest {
 public:
  static inline std::string changed_file;
  static inline std::set<std::string> printed;  // the places of the entries printed

  // Changes the file when an entry is printed a second time, in a later reading.
  static void ChangingPrinter(std::string& out, const MatchEntry& entry, const EntryPlace& place) {
    const std::string at = std::string(place.file) + ":" + std::to_string(place.line);
    if (!printed.insert(at).second && !changed_file.empty()) {
      std::ofstream(changed_file, std::ios::app) << "more\r\n";
      changed_file.clear();
    }
    AppendEntryJson(out, entry, place);
  }
};

TEST_F(SortedListingFilesTest, AFileChangedBetweenReadingsStopsTheListing) {
  for (const auto& entry : std::filesystem::directory_iterator(SampleDirectory())) {
    std::filesystem::copy(entry.path(), directory_ / entry.path().filename());
  }
  const std::string original = ReadBytes(Path("cardra.002"));
  for (const std::size_t spot_budget : {kBySpots, kByCards}) {
    SCOPED_TRACE(spot_budget);
    WriteFile("cardra.002", original);
    printed.clear();
    changed_file = Path("cardra.002");
    // Nothing is held: the first entry is written in the second reading, and changes the
    // file before the reading comes to it. (The first reading prints every entry too, as
    // it holds each before giving it up.)
    const Listed sorted =
        List(Directory(), SortOrder::kBest, 0, ChangingPrinter, nullptr, Every(), spot_budget);
    ASSERT_TRUE(sorted.failure);
    EXPECT_EQ(sorted.failure->message, kPathFileAccessError);
    EXPECT_TRUE(sorted.failure->file_changed);
    EXPECT_EQ(sorted.failure->file, "cardra.002");
    EXPECT_EQ(Split(sorted.out).size(), 1u);  // the one five-star entry of cardra.001
  }
}

// A card that is not plain (a NUL the reading drops) has entries whose lines do not stand
// in the file as they are listed: no spot is kept, and the later passes read the whole
// collection again.
TEST_F(SortedListingFilesTest, ACardThatIsNotPlainIsReadAgainWithTheCollection) {
  for (const auto& entry : std::filesystem::directory_iterator(SampleDirectory())) {
    std::filesystem::copy(entry.path(), directory_ / entry.path().filename());
  }
  std::string text = ReadBytes(Path("cardra.002"));
  const std::size_t rating = text.find("Rating: ");
  ASSERT_NE(rating, std::string::npos);
  text.insert(rating + 4, 1, '\0');
  WriteFile("cardra.002", text);
  const std::string card_order = List(Directory(), SortOrder::kCard, 0).out;
  for (const SortOrder order : {SortOrder::kBest, SortOrder::kWorst}) {
    const Listed sorted = List(Directory(), order, 20000);
    EXPECT_FALSE(sorted.failure);
    EXPECT_FALSE(sorted.by_spots);
    EXPECT_EQ(Split(sorted.out), SortedSlowly(card_order, order));
  }
}

}  // namespace
