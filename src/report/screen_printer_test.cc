#include "report/screen_printer.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

TEST(ScreenPrinterTest, ListsTheTitleInCyanThenTheBodyInYellow) {
  const std::vector<std::string_view> body = {"a", "Rating: ***", "", "b"};
  MatchEntry entry;
  entry.title = "Gala";
  entry.body = body;
  const std::vector<ListingLine> listing = EntryListing(entry);
  // The empty body line is left out.
  ASSERT_EQ(listing.size(), 6u);
  EXPECT_EQ(listing[0].text, "");
  EXPECT_FALSE(listing[0].colours_before || listing[0].colours_after);
  EXPECT_EQ(listing[1].colours_before, kCardTitleColours);
  EXPECT_EQ(listing[1].text, "Gala");
  EXPECT_EQ(listing[2].text, "----");
  EXPECT_EQ(listing[2].colours_after, kBaseColours);
  EXPECT_EQ(listing[5].text, "b");
  // The lines view the entry's rather than copies of them.
  EXPECT_EQ(listing[1].text.data(), entry.title.data());
  EXPECT_EQ(listing[4].text.data(), body[1].data());
}

}  // namespace
