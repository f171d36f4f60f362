#include "common/rounding.h"

#include <cmath>
#include <limits>

namespace {

std::int64_t Clamped(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(kWholeLimit)) return kWholeLimit;
  if (whole <= -static_cast<double>(kWholeLimit)) return -kWholeLimit;
  return static_cast<std::int64_t>(whole);
}

}  // namespace

std::int64_t RoundHalfEven(double value) {
  // nearbyint follows the default rounding mode, which is to nearest, ties to even.
  return Clamped(std::nearbyint(value));
}

std::int64_t FloorToWhole(double value) {
  // Counts are nearly always small and positive, where truncation is the floor.
  if (value >= 0 && value < static_cast<double>(kWholeLimit)) {
    return static_cast<std::int64_t>(value);
  }
  return Clamped(std::floor(value));
}

float ToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (value > kMax) return kInf;
  if (value < -kMax) return -kInf;
  return static_cast<float>(value);
}
