#include "common/rounding.h"

#include <cmath>

std::int64_t RoundHalfEven(double value) {
  // nearbyint follows the default rounding mode, which is to nearest, ties to even.
  return WholeWithinLimit(std::nearbyint(value));
}
