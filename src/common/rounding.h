// Conversions from single- and double-precision values to whole numbers.
//
// Every conversion is total: NaN gives 0 and values beyond kWholeLimit (infinities
// included) clamp to it, so no float-to-integer conversion is ever undefined.
#pragma once

#include <cstdint>

// Largest magnitude these conversions return; every whole double up to it is exact.
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 53;

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
std::int64_t RoundHalfEven(double value);

// Whole part towards minus infinity (-1.25 gives -2).
std::int64_t FloorToWhole(double value);

// A double as single precision; values beyond the float range become infinities
// explicitly instead of through an out-of-range conversion.
float ToSingle(double value);
