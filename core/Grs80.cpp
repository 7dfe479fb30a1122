#include "Grs80.h"

#include <cmath>

namespace ortava {
namespace {

constexpr long double kSemiMajorAxis = 6378137.0L;         // a, metres
constexpr long double kEccentricity = 0.08181919104281576L;  // e
constexpr long double kFlattening = 0.003352810681182317L;   // f
constexpr long double kArcSecondsPerRadian = 206264.80624709635515L;  // 648000/π
constexpr long double kFootPointTolerance = 0.00005L;                 // metres

}  // namespace

Cartesian GeodeticToCartesian(long double B, long double L, long double h) {
  const long double a = kSemiMajorAxis;
  const long double r = 1.0L / kArcSecondsPerRadian;
  const long double b = B * r;
  const long double l = L * r;
  const long double sinB = std::sin(b);
  const long double cosB = std::cos(b);
  const long double sinL = std::sin(l);
  const long double cosL = std::cos(l);
  const long double e2 = kEccentricity * kEccentricity;
  // Radius of curvature in the prime vertical.
  const long double Nv = a / std::sqrt(1.0L - (e2 * sinB) * sinB);
  return {((Nv + h) * cosB) * cosL, ((Nv + h) * cosB) * sinL, ((1.0L - e2) * Nv + h) * sinB};
}

HeightSolution SolveEllipsoidalHeight(const Cartesian& point) {
  const long double a = kSemiMajorAxis;
  const long double b = (1.0L - kFlattening) * a;
  const long double k = b / a;
  const long double e2 = 1.0L - k * k;
  const long double Z = point.Z;
  const long double p = std::sqrt(point.X * point.X + point.Y * point.Y);

  // Newton's method in the meridian plane for the distance t from the axis of
  // the foot point, the point of the meridian ellipse (t, k × s) with
  // s = sqrt(a² − t²) whose normal passes through (p, Z).
  long double t = p;
  int corrections = 0;
  long double t0;
  do {
    t0 = t;
    const long double s = std::sqrt((a + t) * (a - t));
    const long double F = (p - t * e2) * s - (Z * t) * k;
    const long double D = ((-Z) * k - e2 * s) - ((p - t * e2) * t) / s;
    t = t - F / D;
    ++corrections;
  } while (!(std::fabs(t - t0) <= kFootPointTolerance) && corrections < kMaxHeightCorrections);

  const long double s = std::sqrt((a + t) * (a - t));
  const long double dZ = Z - k * s;
  const long double dP = p - t;
  const long double distance = std::sqrt(dZ * dZ + dP * dP);
  return {dP < 0.0L ? -distance : distance, corrections};
}

}  // namespace ortava
