/*
 * Checks the two directions between geodetic and Cartesian coordinates on the GRS80 ellipsoid.
 * GeodeticToCartesian is first pinned at points known in closed form, then serves to make input
 * for the way back, where the height must return. The way back improves a start value by Newton
 * corrections, and their number is checked as well as the height.
 */
#include "core/Grs80.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/GeoidGrid.h"

namespace ortava {
namespace {

// Each point lies on one axis, so exchanged coordinates would show at once: 10 m above the equator
// X is 6378137 + 10 = 6378147. The tolerance absorbs the rounding of a right angle in radians,
// whose cosine is not exactly zero.
TEST(GeodeticToCartesianTest, PlacesEquatorAndPoleOnTheEllipsoid) {
  const struct {
    const char* name;
    long double B, L, h;
    Cartesian expected;
  } cases[] = {
      {"equator at 0°, 10 m up", 0, 0, 10, {6378147, 0, 0}},
      {"equator at 90°E", 0, 90 * 3600.0L, 0, {0, 6378137, 0}},
      {"north pole: Z is the semi-minor axis", 90 * 3600.0L, 0, 0, {0, 0, 6356752.3141403559L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cartesian point = GeodeticToCartesian(c.B, c.L, c.h);
    EXPECT_NEAR(double(point.X), double(c.expected.X), 1e-6);
    EXPECT_NEAR(double(point.Y), double(c.expected.Y), 1e-6);
    EXPECT_NEAR(double(point.Z), double(c.expected.Z), 1e-6);
  }
}

TEST(EllipsoidalHeightTest, ReturnsTheHeightOfGeodeticPointsOfTheModelArea) {
  // Corners, edges and strips of the model's area, below, on and above the ellipsoid.
  const long double latitudes[] = {ToArcSeconds(47, 59, 30), ToArcSeconds(48, 0, 0), ToArcSeconds(52, 0, 0),
                                   ToArcSeconds(56, 0, 0), ToArcSeconds(56, 0, 30)};
  const long double longitudes[] = {ToArcSeconds(12, 59, 30), ToArcSeconds(13, 0, 0), ToArcSeconds(19, 0, 0),
                                    ToArcSeconds(25, 0, 0), ToArcSeconds(25, 0, 30)};
  const long double heights[] = {-30, -0.001L, 0, 30, 45};
  for (const long double B : latitudes) {
    for (const long double L : longitudes) {
      for (const long double h : heights) {
        SCOPED_TRACE("B=" + std::to_string(double(B)) + "\" L=" + std::to_string(double(L)) +
                     "\" h=" + std::to_string(double(h)));
        EXPECT_NEAR(double(EllipsoidalHeight(GeodeticToCartesian(B, L, h))), double(h), 1e-9);
      }
    }
  }
}

// Even on the ellipsoid one correction is counted, because it takes one to find that the start
// value has settled.
TEST(EllipsoidalHeightTest, NewtonCorrectionsGrowWithTheHeight) {
  const struct {
    long double h;
    int corrections;
  } cases[] = {
      {0, 1},  // the start value already is the foot point
      {30, 2},
      {-30, 2},
      {45, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.h));
    const HeightSolution solution =
        SolveEllipsoidalHeight(GeodeticToCartesian(ToArcSeconds(52, 0, 0), ToArcSeconds(19, 0, 0), c.h));
    EXPECT_EQ(solution.corrections, c.corrections);
    EXPECT_NEAR(double(solution.height), double(c.h), 1e-9);
    // The sign is checked apart from the size: for h = 0 a result of -0.0 or a hair below zero
    // would pass the tolerance but fail here.
    EXPECT_EQ(std::signbit(solution.height), c.h < 0);
  }
}

// A NaN correction never compares as small enough, so without the bound the loop would not end.
// The infinite Z must end the same way, with NaN as the height.
TEST(EllipsoidalHeightTest, CorrectionsThatNeverSettleStopAtTheBound) {
  constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  const Cartesian points[] = {{kNaN, 1e6L, 5e6L}, {4e6L, 1e6L, kInfinity}};
  for (const Cartesian& point : points) {
    const HeightSolution solution = SolveEllipsoidalHeight(point);
    EXPECT_EQ(solution.corrections, kMaxHeightCorrections);
    EXPECT_TRUE(std::isnan(solution.height));
  }
}

}  // namespace
}  // namespace ortava
