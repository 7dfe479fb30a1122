/*
 * Holds TransformedHeight to the result of two separate calls, FrameTransform followed by
 * SolveEllipsoidalHeight. One helper makes the comparison for both target frames, and the tests
 * feed it points from a grid around the area's edges, random points in and just around it, and
 * Cartesian points far from any usual position.
 */
#include "core/TransformedHeight.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameTransform.h"
#include "core/GeoidGrid.h"
#include "core/Grs80.h"

namespace ortava {
namespace {

// The x87 sequence against the steps it follows, FrameTransform and
// SolveEllipsoidalHeight: the same 80 bits, or NaN for both.
void ExpectSameAsTheSteps(const Cartesian& point) {
  // Each row pairs the split form of a transform with the parameter set of the same frame; a mixed
  // pair would compare two different frames.
  const struct {
    const SplitFrameTransform& split;
    const FrameTransformParameters& set;
  } transforms[] = {{kSplitToEtrf89PL, kToEtrf89PL}, {kSplitToEtrf2005, kToEtrf2005}};
  for (const auto& transform : transforms) {
    const long double kernel = TransformedHeight(transform.split, point);
    const long double steps = SolveEllipsoidalHeight(FrameTransform(transform.set, point)).height;
    if (std::isnan(steps)) {
      EXPECT_TRUE(std::isnan(kernel)) << kernel;
    } else {
      EXPECT_EQ(std::memcmp(&kernel, &steps, 10), 0) << kernel << " against " << steps;
    }
  }
}

TEST(TransformedHeightTest, SameBitsAsTheStepsAtTheEdgesOfTheArea) {
  // The outermost values lie 36 seconds, a hundredth of a degree, beyond 48 and 56 degrees of
  // latitude and 13 and 25 of longitude. With six heights this makes 150 points.
  const long double latitudes[] = {ToArcSeconds(47, 59, 24), ToArcSeconds(48, 0, 0), ToArcSeconds(52, 0, 0),
                                   ToArcSeconds(56, 0, 0), ToArcSeconds(56, 0, 36)};
  const long double longitudes[] = {ToArcSeconds(12, 59, 24), ToArcSeconds(13, 0, 0), ToArcSeconds(19, 0, 0),
                                    ToArcSeconds(25, 0, 0), ToArcSeconds(25, 0, 36)};
  // On the ellipsoid (one correction), usual (two), high (three), below it
  // (a negative height) and far above.
  const long double heights[] = {0, 30, 45, -30, -0.001L, 9000};
  for (const long double B : latitudes) {
    for (const long double L : longitudes) {
      for (const long double h : heights) {
        SCOPED_TRACE(::testing::Message() << double(B) << "\" " << double(L) << "\" " << double(h) << " m");
        ExpectSameAsTheSteps(GeodeticToCartesian(B, L, h));
      }
    }
  }
}

TEST(TransformedHeightTest, SameBitsAsTheStepsForRandomPoints) {
  std::uint64_t state = 0x243f6a8885a308d3u;
  const auto next = [&state] {  // 64-bit LCG (Knuth's MMIX), a uniform number in [0, 1)
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top 53 bits are kept, since the low bits of such a generator repeat after short periods;
    // scaled by 2^-53 they stay below 1.
    return std::ldexp(static_cast<long double>(state >> 11), -53);
  };
  for (int i = 0; i < 20000; ++i) {
    // Latitude runs from 47.9 to 56.1 degrees and longitude from 12.9 to 25.1, a tenth of a degree
    // past the area on each side. The order of the calls to next() fixes which numbers each point
    // gets.
    const long double B = (47.9L + 8.2L * next()) * 3600, L = (12.9L + 12.2L * next()) * 3600;
    const long double h = -60 + 120 * next();
    SCOPED_TRACE(::testing::Message() << double(B) << "\" " << double(L) << "\" " << double(h) << " m");
    ExpectSameAsTheSteps(GeodeticToCartesian(B, L, h));
  }
}

TEST(TransformedHeightTest, SameAsTheStepsWhereTheCorrectionsDoNotSettle) {
  constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  // These are given as Cartesian coordinates directly. Whether a height comes out as NaN is not
  // prescribed, only that both ways agree on it.
  const Cartesian points[] = {
      {kNaN, 1e6L, 5e6L}, {4e6L, 1e6L, kInfinity}, {-kInfinity, 0, 0},   // the bound of corrections
      {0, 0, 0},          {1e12L, 1e12L, 1e12L},   {3e6L, 1e6L, -5e6L},  // the centre, far out, south
  };
  for (const Cartesian& point : points) {
    SCOPED_TRACE(::testing::Message() << double(point.X) << " " << double(point.Y) << " " << double(point.Z));
    ExpectSameAsTheSteps(point);
  }
}

}  // namespace
}  // namespace ortava
