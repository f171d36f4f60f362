#include "report/card_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/card_block_cases_test_support.h"

namespace {

TEST(CardBlocksTest, FindsEveryBlockOfACard) {
  for (const CardBlockCase& test : CardBlockCases()) {
    SCOPED_TRACE(test.name);
    const Card card = CaseCard(test);
    BlockWalk walk = StartBlockWalk(card.lines, card.line_count);
    std::vector<ExpectedBlock> blocks;
    while (const auto block = NextBlock(walk, card.lines)) {
      blocks.push_back({block->opener, block->value, block->first_line, block->last_line,
                        block->length, block->cut});
    }
    EXPECT_EQ(blocks, test.blocks);
  }
}

// Between two blocks, and after the last one, the lines passed over are those from where
// the walk stood up to the next opener or the card's last line.
TEST(CardBlocksTest, TellsWhichLinesWerePassedOver) {
  const std::vector<std::string_view> lines = {"a", "b", "1", "x", "y", "c",
                                               "2", "y", "z", "w", "d"};
  BlockWalk walk = StartBlockWalk(lines, 11);
  std::vector<std::pair<std::int64_t, std::int64_t>> passed;
  for (;;) {
    const std::int64_t from = walk.next_line;
    const auto block = NextBlock(walk, lines);
    passed.emplace_back(from, block ? block->opener - 1 : walk.last_line);
    if (!block) break;
  }
  EXPECT_EQ(passed, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}, {6, 6}, {11, 11}}));
}

// The walk notes the first "Rating: " line it passes over and the first block cut short
// by the card's end: the first of what --check reports of each kind.
TEST(CardBlocksTest, NotesTheFirstRatingPassedOverAndTheFirstCutBlock) {
  for (const CardBlockCase& test : CardBlockCases()) {
    SCOPED_TRACE(test.name);
    std::int64_t stray = 0;
    std::int64_t cut = 0;
    for (const std::string& problem : test.check) {
      const std::int64_t line = std::stoll(problem);
      if (stray == 0 && problem.find("outside every block") != std::string::npos) stray = line;
      if (cut == 0 && problem.find("the block opened here") != std::string::npos) cut = line;
    }
    const Card card = CaseCard(test);
    BlockWalk walk = StartBlockWalk(card.lines, card.line_count);
    while (NextBlock(walk, card.lines)) {
    }
    EXPECT_EQ(walk.first_stray_rating, stray);
    EXPECT_EQ(walk.first_cut_block, cut);
  }
}

}  // namespace
