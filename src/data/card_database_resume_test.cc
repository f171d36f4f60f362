// The reader that goes on after a failure, as --check does: opened without a card-text
// file, moved on to the first card of a later one, with or without the titles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "data/card_database.h"
#include "data/card_test_support.h"

namespace {

class CardDatabaseResumeTest : public CardDirectoryTest {
 protected:
  // Four files of thirty cards, each card one line naming it; titles "T1" to "T120".
  void SetUp() override {
    CardDirectoryTest::SetUp();
    std::string titles;
    for (int c = 1; c <= 120; ++c) titles += "T" + std::to_string(c) + "\r\n";
    WriteFile("card.inf", "120\r\n");
    WriteFile("card.ovv", titles);
    for (int f = 1; f <= 4; ++f) {
      std::string texts;
      for (int c = 30 * (f - 1) + 1; c <= 30 * f; ++c)
        texts += "1\r\ncard " + std::to_string(c) + "\r\n";
      WriteFile(CardTextFileName(f), texts);
    }
  }

  CardDatabase Open(bool titles) {
    auto opened = OpenCardCount(Directory(), titles);
    EXPECT_TRUE(std::holds_alternative<CardDatabase>(opened));
    if (!std::holds_alternative<CardDatabase>(opened)) return {};
    return std::move(std::get<CardDatabase>(opened));
  }

  // The next card as "title: line".
  std::string Next(CardDatabase& database) {
    if (auto failure = LoadNextCard(database, card_)) return std::string(failure->message);
    return card_.title + ": " + std::string(card_.lines.empty() ? "" : card_.lines[0]);
  }

  Card card_;
};

TEST_F(CardDatabaseResumeTest, OpensAtTheFirstCardOfTheFirstFile) {
  CardDatabase database = Open(true);
  EXPECT_EQ(database.card_count, 120);
  EXPECT_EQ(Next(database), "T1: card 1");
  EXPECT_EQ(database.texts.name, "cardra.001");
}

// From the middle of a file, or from a file whose opening failed, to the first card of a
// later file, with that card's title; the files passed over are never opened.
TEST_F(CardDatabaseResumeTest, GoesOnAtTheFirstCardOfALaterFile) {
  std::filesystem::remove(Path("cardra.003"));
  CardDatabase database = Open(true);
  for (int c = 1; c <= 5; ++c) Next(database);
  ASSERT_FALSE(SkipToCardTextFile(database, 2));
  EXPECT_EQ(Next(database), "T31: card 31");
  ASSERT_FALSE(SkipToCardTextFile(database, 3));
  EXPECT_EQ(Next(database), "File not found");
  ASSERT_FALSE(SkipToCardTextFile(database, 4));
  EXPECT_EQ(Next(database), "T91: card 91");
  for (int c = 92; c <= 120; ++c)
    EXPECT_EQ(Next(database), "T" + std::to_string(c) + ": card " + std::to_string(c));
  EXPECT_FALSE(HasNextCard(database));
}

TEST_F(CardDatabaseResumeTest, WithoutTitlesTheTitleFileIsNotRead) {
  WriteFile("card.ovv", "T1\nT2\n");  // one line, far too few
  EXPECT_TRUE(std::holds_alternative<CardFailure>(OpenCardCount(Directory(), true)));
  CardDatabase database = Open(false);
  EXPECT_EQ(Next(database), ": card 1");
  ASSERT_FALSE(SkipToCardTextFile(database, 4));
  EXPECT_EQ(Next(database), ": card 91");
}

}  // namespace
