// NumericValue over arbitrary bytes. Besides crashes and undefined behaviour it checks
// two rules that hold for every text: blanks, tabs, CRs and LFs may stand anywhere
// without changing the value, and a character that cannot continue any number ("Z")
// appended at the end changes nothing either. The value is never NaN.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/numeric_value.h"

namespace {

void Fail(const char* what, std::string_view text, double got, double expected) {
  std::fprintf(stderr, "%s: \"%.*s\" gave %.17g, expected %.17g\n", what,
               static_cast<int>(text.size()), text.data(), got, expected);
  std::abort();
}

bool Same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = NumericValue(text);
  if (std::isnan(value)) Fail("NaN", text, value, 0);

  std::string without_blanks;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') without_blanks.push_back(c);
  }
  const double packed = NumericValue(without_blanks);
  if (!Same(packed, value)) Fail("blanks changed the value", text, value, packed);

  const double extended = NumericValue(text + "Z");
  if (!Same(extended, value)) Fail("a trailing Z changed the value", text, extended, value);
  return 0;
}
