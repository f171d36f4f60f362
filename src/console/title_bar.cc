#include "console/title_bar.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/screen.h"

namespace {

// The column 41 - length / 2, a half going to the even neighbour: 41 - 6.5 = 34.5 gives
// column 34 for the 13 characters of the title.
constexpr int CentredStartColumn(int length) {
  const int twice = 2 * (kScreenColumns / 2 + 1) - length;
  if (twice % 2 == 0) return twice / 2;
  const int below = twice / 2;
  return below % 2 == 0 ? below : below + 1;
}

static_assert(CentredStartColumn(13) == 34 && CentredStartColumn(12) == 35 &&
              CentredStartColumn(11) == 36);

}  // namespace

void DrawTitleBar() {
  MoveCursor(kScreenRows, 1);
  SetColours(kTitleBarColours);
  TabToColumn(CentredStartColumn(static_cast<int>(kProgramTitle.size())));
  PrintText(kProgramTitle);
  TabToColumn(kScreenColumns);
  PrintText(" ");
  MoveCursor(1, 1);
  SetColours(kBaseColours);
}
