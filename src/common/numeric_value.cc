#include "common/numeric_value.h"

#include <locale.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Whole numbers of up to this many digits are exact in a double.
constexpr int kExactDigits = 15;

bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Index of the next character at or after i that is not skipped.
std::size_t NextKept(std::string_view text, std::size_t i) {
  while (i < text.size() && IsSkipped(text[i])) ++i;
  return i;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

double RadixValue(std::string_view text, std::size_t i, int radix) {
  double value = 0;
  for (i = NextKept(text, i); i < text.size(); i = NextKept(text, i + 1)) {
    const int digit = DigitValue(text[i]);
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  return value;
}

// strtod in the C locale, whatever the program's locale says about decimal points.
double ParseDecimal(const char* clean) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(clean, nullptr, c_locale);
}

}  // namespace

double NumericValue(std::string_view text) {
  // The usual count line: a few digits and nothing else.
  if (!text.empty() && text.size() <= kExactDigits) {
    std::int64_t whole = 0;
    std::size_t k = 0;
    while (k < text.size() && IsDigit(text[k])) whole = whole * 10 + (text[k++] - '0');
    if (k == text.size()) return static_cast<double>(whole);
  }
  std::size_t i = NextKept(text, 0);
  if (i == text.size()) return 0;
  if (text[i] == '&') {
    i = NextKept(text, i + 1);
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) return RadixValue(text, i + 1, 16);
    if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) return RadixValue(text, i + 1, 8);
    return RadixValue(text, i, 8);
  }
  // Most texts begin with a letter: answer those without building anything.
  const char first = text[i];
  if (!IsDigit(first) && first != '-' && first != '+' && first != '.') return 0;

  // Gather the number without its blanks, then let strtod do the correct rounding.
  std::string clean;
  if (first == '-' || first == '+') {
    clean.push_back(first);
    i = NextKept(text, i + 1);
  }
  bool seen_digit = false;
  bool seen_point = false;
  int digits = 0;
  std::int64_t whole = 0;
  for (; i < text.size(); i = NextKept(text, i + 1)) {
    const char c = text[i];
    if (IsDigit(c)) {
      seen_digit = true;
      if (++digits <= kExactDigits) whole = whole * 10 + (c - '0');
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    clean.push_back(c);
  }
  if (!seen_digit) return 0;
  const bool exponent_follows =
      i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd');
  // Counts are short whole numbers, which a double holds exactly: no need for strtod.
  if (!seen_point && !exponent_follows && digits <= kExactDigits) {
    const auto value = static_cast<double>(whole);
    return first == '-' ? -value : value;
  }
  if (exponent_follows) {
    std::size_t j = NextKept(text, i + 1);
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      exponent.push_back(text[j]);
      j = NextKept(text, j + 1);
    }
    bool exponent_digit = false;
    for (; j < text.size() && IsDigit(text[j]); j = NextKept(text, j + 1)) {
      exponent_digit = true;
      exponent.push_back(text[j]);
    }
    if (exponent_digit) clean += exponent;
  }
  return ParseDecimal(clean.c_str());
}
