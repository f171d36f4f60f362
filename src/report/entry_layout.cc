#include "report/entry_layout.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace {

// Underlines are prefixes of this: a title is never longer than the longest text.
const std::string& Dashes() {
  static const std::string dashes(kMaxTextLength, '-');
  return dashes;
}

}  // namespace

std::string_view Underline(std::string_view title) {
  return std::string_view(Dashes()).substr(0, std::min(title.size(), kMaxTextLength));
}
