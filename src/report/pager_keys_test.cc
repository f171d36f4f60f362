#include "report/pager_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace {

const Text kEnd = ExtendedKey(79);
const Text kPageUp = ExtendedKey(73);
const Text kHome = ExtendedKey(71);
const Text kDown = ExtendedKey(80);

// A wait at a page break after the first page, with no find yet.
PagerWait PageBreak() {
  PagerWait wait;
  wait.page_before = true;
  return wait;
}

PagerWait AfterKeys(PagerWait wait, const std::vector<Text>& keys) {
  for (const Text& key : keys) wait = ActOnPagerKey(std::move(wait), key);
  return wait;
}

TEST(PagerKeysTest, EachKeyAsksForItsMoveAndIsRefusedWhereThereIsNone) {
  PagerWait first_page;
  PagerWait last_page = PageBreak();
  last_page.last_page = true;
  PagerWait found = PageBreak();
  found.find_text = "Vance";
  const struct {
    const char* what;
    PagerWait wait;
    Text key;
    PagerRequest request;
  } cases[] = {
      {"space", PageBreak(), " ", PagerRequest::kNextPage},
      {"any other key", PageBreak(), "x", PagerRequest::kNextPage},
      {"an extended key", PageBreak(), kDown, PagerRequest::kNextPage},
      {"Enter", PageBreak(), "\r", PagerRequest::kNextPage},
      {"Esc", PageBreak(), "\x1b", PagerRequest::kLeave},
      {"End", PageBreak(), kEnd, PagerRequest::kLastPage},
      {"PgUp", PageBreak(), kPageUp, PagerRequest::kPageBack},
      {"Home", PageBreak(), kHome, PagerRequest::kFirstPage},
      {"PgUp on the first page", first_page, kPageUp, PagerRequest::kRefusalTone},
      {"Home on the first page", first_page, kHome, PagerRequest::kRefusalTone},
      {"End on the last page", last_page, kEnd, PagerRequest::kRefusalTone},
      {"any other key on the last page", last_page, " ", PagerRequest::kLeave},
      {"Esc on the last page", last_page, "\x1b", PagerRequest::kLeave},
      {"PgUp on the last page", last_page, kPageUp, PagerRequest::kPageBack},
      {"n before a find", PageBreak(), "n", PagerRequest::kRefusalTone},
      {"N before a find", last_page, "N", PagerRequest::kRefusalTone},
      {"n after a find", found, "n", PagerRequest::kFindForward},
      {"N after a find", found, "N", PagerRequest::kFindBackward},
      {"/", last_page, "/", PagerRequest::kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PagerWait after = ActOnPagerKey(c.wait, c.key);
    EXPECT_EQ(after.request, c.request);
    EXPECT_EQ(after.prompt.has_value(), c.key == "/");
  }
}

TEST(PagerKeysTest, ThePromptTakesPrintableCharactersUntilEnterOrEsc) {
  // Typed, erased and typed again; keys that are no characters change nothing: a
  // character code page 437 lacks comes as its bytes ("€" in UTF-8).
  PagerWait wait =
      AfterKeys(PageBreak(), {"/", "n", "N", " ", "x", "\b", "/", kEnd, "\xE2\x82\xAC", "\t"});
  ASSERT_TRUE(wait.prompt);
  EXPECT_EQ(*wait.prompt, "nN /");
  EXPECT_EQ(wait.request, PagerRequest::kNothing);
  EXPECT_EQ(StatusLine(wait), "/nN /\xDB");
  // A character typed that code page 437 has comes as its code: "é" is 0x82.
  EXPECT_EQ(*AfterKeys(PageBreak(), {"/", "M", "\x82", "\xAB"}).prompt, "M\x82\xAB");

  const PagerWait found = ActOnPagerKey(wait, "\r");
  EXPECT_EQ(found.request, PagerRequest::kFindForward);
  EXPECT_EQ(found.find_text, "nN /");
  EXPECT_FALSE(found.prompt);

  // Esc closes the prompt and keeps the text found last.
  const PagerWait left = AfterKeys(found, {"/", "a", "b", "\x1b"});
  EXPECT_EQ(left.request, PagerRequest::kNothing);
  EXPECT_FALSE(left.prompt);
  EXPECT_EQ(left.find_text, "nN /");

  // Enter on an empty prompt finds the last text again; before any find it is refused.
  EXPECT_EQ(AfterKeys(found, {"/", "\r"}).request, PagerRequest::kFindForward);
  EXPECT_EQ(AfterKeys(found, {"/", "\r"}).find_text, "nN /");
  const PagerWait none = AfterKeys(PageBreak(), {"/", "\r"});
  EXPECT_EQ(none.request, PagerRequest::kRefusalTone);
  EXPECT_FALSE(none.prompt);

  // Backspace on an empty prompt and a character more than the row holds are refused.
  EXPECT_EQ(AfterKeys(PageBreak(), {"/", "\b"}).request, PagerRequest::kRefusalTone);
  PagerWait full = ActOnPagerKey(PageBreak(), "/");
  full.prompt = Text(78, 'a');
  full = ActOnPagerKey(std::move(full), "b");
  EXPECT_EQ(full.request, PagerRequest::kRefusalTone);
  EXPECT_EQ(*full.prompt, Text(78, 'a'));
  EXPECT_EQ(StatusLine(full).size(), 80u);
}

TEST(PagerKeysTest, TheStatusLineSaysWhereThePageStandsAndNamesItsKeys) {
  PagerWait first;
  PagerWait later = PageBreak();
  PagerWait last = PageBreak();
  last.last_page = true;
  PagerWait only;
  only.last_page = true;
  PagerWait nothing = only;
  nothing.nothing_listed = true;
  PagerWait again = later;
  again.find_text = "Vance";
  PagerWait not_found = again;
  not_found.not_found = "Vance";
  const struct {
    PagerWait wait;
    std::string line;
  } cases[] = {
      {first, "More \xFA Space next \xFA End last \xFA / find \xFA Esc end"},
      {later, "More \xFA Space next \xFA PgUp Home back \xFA End last \xFA / find \xFA Esc end"},
      {again,
       "More \xFA Space next \xFA PgUp Home back \xFA End last \xFA / find \xFA n N again \xFA "
       "Esc end"},
      {last, "End of the listing \xFA PgUp Home back \xFA / find \xFA any other key ends"},
      {only, "End of the listing \xFA / find \xFA any other key ends"},
      {nothing, "No entries match \xFA / find \xFA any other key ends"},
      {not_found, "Not found: Vance"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusLine(c.wait), c.line);
    EXPECT_LE(StatusLine(c.wait).size(), 80u);
  }
  // The text not found is said until the next key.
  EXPECT_EQ(StatusLine(ActOnPagerKey(not_found, "/")), "/\xDB");
  EXPECT_EQ(ActOnPagerKey(not_found, kHome).not_found, "");
}

}  // namespace
