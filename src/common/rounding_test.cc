/*
 * Checks the whole-number and float conversions at their edges: ties, negative values, infinities,
 * NaN and magnitudes beyond the limit. Tables of input and expected result drive the two broader
 * tests, and each of their failures prints the input concerned.
 */
#include "common/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundingTest, RoundsHalvesToEven) {
  const struct {
    double value;
    std::int64_t whole;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {-0.6, -1}, {-1.5, -2}, {2.6, 3}, {0.4, 0}, {6.5, 6}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.whole) << c.value;
}

TEST(RoundingTest, FloorsTowardsMinusInfinity) {
  EXPECT_EQ(FloorToWhole(-1.25), -2);
  EXPECT_EQ(FloorToWhole(1.75), 1);
  // A negative value skips the truncating shortcut and goes through std::floor, which must leave
  // an already whole -3 alone.
  EXPECT_EQ(FloorToWhole(-3), -3);
}

TEST(RoundingTest, NonFiniteAndHugeValuesClamp) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundHalfEven(inf), kWholeLimit);
  EXPECT_EQ(RoundHalfEven(-inf), -kWholeLimit);
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
  EXPECT_EQ(FloorToWhole(1e300), kWholeLimit);
  EXPECT_EQ(FloorToWhole(-1e300), -kWholeLimit);
  // The float maximum, about 3.4e38, is finite but far above 2^53, so it clamps like an infinity.
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<float>::max()), kWholeLimit);
}

TEST(RoundingTest, CountsTheWholeNumbersUpToALimit) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float limit;
    std::int64_t count;
  } cases[] = {{3, 3},
               {3.5f, 3},
               {1, 1},
               {0.99f, 0},
               {0, 0},
               {-2, 0},
               {-inf, 0},
               {1e30f, kWholeLimit},
               {inf, kWholeLimit},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(WholeCountUpTo(c.limit), c.count) << c.limit;
}

TEST(RoundingTest, ToSingleOverflowsToInfinity) {
  EXPECT_EQ(ToSingle(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(2.5), 2.5f);
  // Floats just above 2 are about 2.4e-7 apart, so an excess of 1e-7 rounds back to 2.
  EXPECT_EQ(ToSingle(2.0000001), 2.0f);
}

}  // namespace
