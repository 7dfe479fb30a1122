// The body of the double frame adjustment, written once over a lane type.
// Included only by the kernels' own files, each compiled for its instruction
// set: `Ops` is a type of that file's anonymous namespace, so what is
// instantiated here never leaves it and no code of one instruction set can be
// taken for another's. Nothing but templates and constants may live here.
//
// The steps are those of the extended computation (GeodeticToCartesian,
// FrameTransform, SolveEllipsoidalHeight), in double, with two differences
// that ErrorWindow.h counts: the sine and cosine are polynomials about the
// area's centre, and the foot point takes a fixed number of corrections.
#pragma once

#include <cstddef>

#include "core/FrameTransform.h"
#include "core/Grs80.h"
#include "core/double/DoubleKernel.h"

namespace ortava::double_kernel {

// Every constant is the double nearest to the extended one that the exact
// computation uses.
struct FrameConstants {
  double source[3], target[3], matrix[3][3];
};

constexpr FrameConstants ToDouble(const FrameTransformParameters& set) {
  FrameConstants c{};
  const long double source[3] = {set.sourceCentroid.X, set.sourceCentroid.Y, set.sourceCentroid.Z};
  const long double target[3] = {set.targetCentroid.X, set.targetCentroid.Y, set.targetCentroid.Z};
  for (int i = 0; i < 3; ++i) {
    c.source[i] = static_cast<double>(source[i]);
    c.target[i] = static_cast<double>(target[i]);
    for (int j = 0; j < 3; ++j) c.matrix[i][j] = static_cast<double>(set.matrix[i][j]);
  }
  return c;
}

inline constexpr FrameConstants kDoubleToEtrf89PL = ToDouble(kToEtrf89PL);
inline constexpr FrameConstants kDoubleToEtrf2005 = ToDouble(kToEtrf2005);

namespace constants {
using namespace grs80;
inline constexpr double a = static_cast<double>(kSemiMajorAxis);
inline constexpr double r = static_cast<double>(1.0L / kArcSecondsPerRadian);
// GeodeticToCartesian's e² = e × e and 1 − e².
inline constexpr double e2 = static_cast<double>(kEccentricity * kEccentricity);
inline constexpr double oneLessE2 = static_cast<double>(1.0L - kEccentricity * kEccentricity);
// SolveEllipsoidalHeight's k = b / a and its e² = 1 − k².
inline constexpr long double kExtended = (1.0L - kFlattening) * kSemiMajorAxis / kSemiMajorAxis;
inline constexpr double k = static_cast<double>(kExtended);
inline constexpr double footE2 = static_cast<double>(1.0L - kExtended * kExtended);

// The centre of the area, 52°N 19°E, in arc-seconds (B − 187200 and
// L − 68400 are exact for every point of the area), and the sine and cosine
// of each, rounded from 200-bit values.
inline constexpr double centreB = 187200.0, centreL = 68400.0;
inline constexpr double sinCentreB = 0.7880107536067219, cosCentreB = 0.6156614753256583;
inline constexpr double sinCentreL = 0.32556815445715664, cosCentreL = 0.9455185755993168;
// Taylor terms of sin d / d − 1 and cos d − 1 in d²: for |d| ≤ 0.105 (the
// area reaches 6.01° from the centre) the first term left out is below
// 5e-19, a two-hundredth of a unit in the last place.
inline constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880;
inline constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800;
}  // namespace constants

// sin and cos of centre + d for a small d in radians.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline void SinCosNear(V d, double sinCentre, double cosCentre, V& sine, V& cosine) {
  using namespace constants;
  const V d2 = d * d;
  const V sinD = d + (d * d2) * (s3 + d2 * (s5 + d2 * (s7 + d2 * s9)));
  const V cosDLess1 = d2 * (c2 + d2 * (c4 + d2 * (c6 + d2 * (c8 + d2 * c10))));
  // sin(c + d) = sin c + (sin c (cos d − 1) + cos c sin d), and alike.
  sine = sinCentre + (sinCentre * cosDLess1 + cosCentre * sinD);
  cosine = cosCentre + (cosCentre * cosDLess1 - sinCentre * sinD);
}

// One step of Newton's method for the foot point, as in SolveEllipsoidalHeight;
// returns the correction, which is taken from t.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline V Correct(V& t, V p, V Z, V negativeZk) {
  using namespace constants;
  const V s = Ops::Sqrt((a + t) * (a - t));
  const V q = p - t * footE2;
  const V F = q * s - (Z * t) * k;
  const V D = (negativeZk - footE2 * s) - (q * t) / s;
  const V step = F / D;
  t = t - step;
  return step;
}

// The lanes from `first` on, Ops::kWidth of them.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline void AdjustGroup(const FrameConstants& set, FrameLanes& lanes,
                                               std::size_t first, bool fourth) {
  using namespace constants;
  const V B = Ops::Load(lanes.B + first);
  const V L = Ops::Load(lanes.L + first);
  const V N = Ops::Load(lanes.N + first);

  // GeodeticToCartesian.
  V sinB, cosB, sinL, cosL;
  SinCosNear<Ops>((B - centreB) * r, sinCentreB, cosCentreB, sinB, cosB);
  SinCosNear<Ops>((L - centreL) * r, sinCentreL, cosCentreL, sinL, cosL);
  const V Nv = a / Ops::Sqrt(1.0 - (e2 * sinB) * sinB);
  const V parallelRadius = (Nv + N) * cosB;
  V X = parallelRadius * cosL;
  V Y = parallelRadius * sinL;
  V Z = (oneLessE2 * Nv + N) * sinB;

  // FrameTransform.
  const V dX = X - set.source[0], dY = Y - set.source[1], dZ = Z - set.source[2];
  const auto& M = set.matrix;
  X = ((dX * M[0][0] + dY * M[0][1]) + dZ * M[0][2]) + set.target[0];
  Y = ((dX * M[1][0] + dY * M[1][1]) + dZ * M[1][2]) + set.target[1];
  Z = ((dX * M[2][0] + dY * M[2][1]) + dZ * M[2][2]) + set.target[2];

  // SolveEllipsoidalHeight, with the corrections counted out.
  const V p = Ops::Sqrt(X * X + Y * Y);
  const V negativeZk = (-Z) * k;
  V t = p;
  V step{};
  for (int i = 0; i < kHeightCorrections; ++i) step = Correct<Ops>(t, p, Z, negativeZk);
  if (fourth) step = Correct<Ops>(t, p, Z, negativeZk);
  const V s = Ops::Sqrt((a + t) * (a - t));
  const V heightZ = Z - k * s;
  const V heightP = p - t;
  const V distance = Ops::Sqrt(heightZ * heightZ + heightP * heightP);
  Ops::Store(lanes.adjusted + first, Ops::IfNegative(heightP, -distance, distance));
  Ops::Store(lanes.lastCorrection + first, Ops::Abs(step));
}

// Every lane of `lanes`.
template <class Ops>
[[gnu::always_inline]] inline void AdjustAll(FrameOption frame, FrameLanes& lanes) {
  const FrameConstants& set = frame == FrameOption::Etrf89PL ? kDoubleToEtrf89PL : kDoubleToEtrf2005;
  bool fourth = false;
  for (double n : lanes.N) fourth |= !(n <= kFourthCorrectionAbove && n >= -kFourthCorrectionAbove);
  for (std::size_t first = 0; first < FrameLanes::kCount; first += Ops::kWidth)
    AdjustGroup<Ops>(set, lanes, first, fourth);
}

}  // namespace ortava::double_kernel
