#include "console/title_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"

namespace {

TEST(TitleBarTest, CentresTheTitleOnRow25) {
  ScriptReset();
  SetColours(3, 6);
  MoveCursor(10, 40);
  DrawTitleBar();
  EXPECT_EQ(RowText(25), std::string(33, ' ') + "Starsift v1.0" + std::string(34, ' '));
  EXPECT_EQ(ColourRuns(25), "1-80: 15/4");
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CurrentScreen().column, 1);
  EXPECT_EQ(CurrentScreen().foreground, 14);
  EXPECT_EQ(CurrentScreen().background, 1);
  // Filling the bottom-right cell must not scroll: the rest of the screen is untouched.
  EXPECT_EQ(ColourRuns(24), "1-80: 7/0");
}

}  // namespace
