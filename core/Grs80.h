// Conversions on the GRS80 ellipsoid between geodetic and Cartesian
// coordinates.
//
// The ellipsoid is held in two forms: the forward conversion by its first
// eccentricity e, the height by its flattening f. Each decimal constant is
// rounded to long double on its own, so the e² they give (e × e against
// 1 − k² with k = 1 − f) differ by about 1e-18, in the sixteenth digit. Each
// computation keeps its own form, which fixes its results to the last bit.
#pragma once

#include "Cartesian.h"
#include "ExtendedPrecision.h"

namespace ortava {

// B, L in arc-seconds, h in metres above the ellipsoid.
Cartesian GeodeticToCartesian(long double B, long double L, long double h);

// The height of `point` above the ellipsoid along its normal, negative
// inside, and how many Newton corrections the foot point took.
struct HeightSolution {
  long double height;
  int corrections;
};

// Real points stop after one to three corrections. This bound only ends the
// iteration for inputs whose corrections never settle (NaN, infinities, points
// absurdly far from the ellipsoid), which would otherwise loop forever.
inline constexpr int kMaxHeightCorrections = 50;

HeightSolution SolveEllipsoidalHeight(const Cartesian& point);

inline long double EllipsoidalHeight(const Cartesian& point) { return SolveEllipsoidalHeight(point).height; }

}  // namespace ortava
