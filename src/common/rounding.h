// Conversions from single- and double-precision values to whole numbers.
//
// Every conversion is total: NaN gives 0 and values beyond kWholeLimit (infinities
// included) clamp to it, so no float-to-integer conversion is ever undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Largest magnitude these conversions return; every whole double up to it is exact.
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 53;

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
std::int64_t RoundHalfEven(double value);

// The magnitude clamped to kWholeLimit, NaN as 0, of a value that is already whole.
inline std::int64_t WholeWithinLimit(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(kWholeLimit)) return kWholeLimit;
  if (whole <= -static_cast<double>(kWholeLimit)) return -kWholeLimit;
  return static_cast<std::int64_t>(whole);
}

// Whole part towards minus infinity (-1.25 gives -2). Inline, like ToSingle: both run
// for every line of every card.
inline std::int64_t FloorToWhole(double value) {
  // Counts are nearly always small and positive, where truncation is the floor.
  if (value >= 0 && value < static_cast<double>(kWholeLimit)) {
    return static_cast<std::int64_t>(value);
  }
  return WholeWithinLimit(std::floor(value));
}

// How many whole numbers k satisfy 1 <= k <= limit: 0 for NaN or a limit below 1, and
// at most kWholeLimit. The limit is single precision, like every count read from a file.
inline std::int64_t WholeCountUpTo(float limit) {
  const std::int64_t whole = FloorToWhole(static_cast<double>(limit));
  return whole > 0 ? whole : 0;
}

// A double as single precision; values beyond the float range become infinities
// explicitly instead of through an out-of-range conversion.
inline float ToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (value > kMax) return kInf;
  if (value < -kMax) return -kInf;
  return static_cast<float>(value);
}
