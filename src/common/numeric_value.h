// The number that a text spells.
#pragma once

#include <string_view>

// Blanks, tabs, CRs and LFs are skipped wherever they stand ("1 2" is 12). The rest is
// read from its start as a decimal number: optional sign, digits with at most one
// decimal point, optional exponent introduced by D or E in either case. Reading stops
// at the first character that cannot continue the number; a text that does not begin
// with a number is 0. "&H" starts a hexadecimal number, "&O" or a bare "&" an octal one.
// Magnitudes beyond the double range give an infinity.
double NumericValue(std::string_view text);
