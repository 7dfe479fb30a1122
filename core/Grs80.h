// Conversions on the GRS80 ellipsoid between geodetic and Cartesian
// coordinates.
//
// The ellipsoid is held in two forms: the forward conversion by its first
// eccentricity e, the height by its flattening f. Each decimal constant is
// rounded to long double on its own, so the e² they give (e × e against
// 1 − k² with k = 1 − f) differ by about 1e-18, in the sixteenth digit. Each
// computation keeps its own form, which fixes its results to the last bit.
//
// Both are defined here, inline, so that AdjustToFrame compiles into one
// function with the transform between them.
#pragma once

#include <cmath>

#include "core/Cartesian.h"
#include "core/ExtendedPrecision.h"
#include "core/SinCos.h"

namespace ortava {

namespace grs80 {

inline constexpr long double kSemiMajorAxis = 6378137.0L;                    // a, metres
inline constexpr long double kEccentricity = 0.08181919104281576L;           // e
inline constexpr long double kFlattening = 0.003352810681182317L;            // f
inline constexpr long double kArcSecondsPerRadian = 206264.80624709635515L;  // 648000/π
inline constexpr long double kFootPointTolerance = 0.00005L;                 // metres

}  // namespace grs80

// B, L in arc-seconds, h in metres above the ellipsoid. Always inlined: with
// the two x87 sequences of SinCos inside it the compiler would call it from
// the record loop, passing B, L, h and the point through memory as 80-bit
// values.
[[gnu::always_inline]] inline Cartesian GeodeticToCartesian(long double B, long double L, long double h) {
  using namespace grs80;
  const long double a = kSemiMajorAxis;
  const long double r = 1.0L / kArcSecondsPerRadian;
  const long double b = B * r;
  const long double l = L * r;
  const long double e2 = kEccentricity * kEccentricity;
  const auto [sinB, cosB] = SinCos(b);
  // Radius of curvature in the prime vertical.
  const long double Nv = a / std::sqrt(1.0L - (e2 * sinB) * sinB);
  const long double parallelRadius = (Nv + h) * cosB;  // distance from the polar axis
  const long double Z = ((1.0L - e2) * Nv + h) * sinB;
  // The longitude last: only the latitude's two results wait in memory
  // while its sine and cosine take the whole x87 stack.
  const auto [sinL, cosL] = SinCos(l);
  return {parallelRadius * cosL, parallelRadius * sinL, Z};
}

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

// Newton's method in the meridian plane for the distance t from the axis of
// the foot point, the point of the meridian ellipse (t, k × s) with
// s = sqrt(a² − t²) whose normal passes through (p, Z). TransformedHeight
// follows these steps in x87 code of its own.
inline HeightSolution SolveEllipsoidalHeight(const Cartesian& point) {
  using namespace grs80;
  const long double a = kSemiMajorAxis;
  const long double b = (1.0L - kFlattening) * a;
  const long double k = b / a;
  const long double e2 = 1.0L - k * k;
  const long double Z = point.Z;
  const long double p = std::sqrt(point.X * point.X + point.Y * point.Y);
  long double t = p;  // the start
  int corrections = 0;
  bool settled;
  do {
    const long double t0 = t;
    const long double s = std::sqrt((a + t0) * (a - t0));
    const long double q = p - t0 * e2;  // in F and in D
    const long double F = q * s - (Z * t0) * k;
    const long double D = ((-Z) * k - e2 * s) - (q * t0) / s;
    t = t0 - F / D;
    ++corrections;
    settled = std::fabs(t - t0) <= kFootPointTolerance || corrections >= kMaxHeightCorrections;
  } while (!settled);

  const long double s = std::sqrt((a + t) * (a - t));
  const long double dZ = Z - k * s;
  const long double dP = p - t;
  const long double distance = std::sqrt(dZ * dZ + dP * dP);
  return {dP < 0.0L ? -distance : distance, corrections};
}

inline long double EllipsoidalHeight(const Cartesian& point) { return SolveEllipsoidalHeight(point).height; }

}  // namespace ortava
