// The body of the double frame adjustment, written once over a lane type.
// Included only by the kernels' own files, each compiled for its instruction
// set: `Ops` is a type of that file's anonymous namespace, so what is
// instantiated here never leaves it and no code of one instruction set can be
// taken for another's. Nothing but templates and constants may live here.
//
// The steps are those of the extended computation (GeoidGrid::InterpolateN,
// GeodeticToCartesian, FrameTransform, SolveEllipsoidalHeight), in double, with two differences
// that ErrorWindow.h counts: the sine and cosine are polynomials about the
// area's centre, and the foot point takes a fixed number of corrections.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/FrameTransform.h"
#include "core/GeoidGrid.h"
#include "core/Grs80.h"
#include "core/double/DoubleKernel.h"
#include "core/double/WindowRule.h"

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

namespace grid {
inline constexpr double kValueScale = 1e-5;  // metres per stored unit
// Points this close to an integer R or S (the area's limits and the cells' edges).
inline constexpr double kEdgeSteps = 1e-9;
// A point that is not usable is computed here instead: the area's centre.
inline constexpr double kCentreR = 400.5, kCentreS = 600.5;
}  // namespace grid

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

// Whether R lies farther than kEdgeSteps from every integer; `whole` is R truncated.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline typename Ops::M AwayFromEdges(V R, V whole) {
  V fraction = R - whole;  // in (−1, 1)
  fraction = Ops::Select(Ops::Less(fraction, Ops::Broadcast(0.0)), fraction + 1.0, fraction);
  return Ops::And(Ops::Less(Ops::Broadcast(grid::kEdgeSteps), fraction),
                  Ops::Less(fraction, Ops::Broadcast(1.0 - grid::kEdgeSteps)));
}

// GeoidGrid::InterpolateN in double for the lanes from `first` on,
// Ops::kWidth of them; returns whether each is usable, with N and the cell's
// largest |N| stored.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline typename Ops::M InterpolateGroup(const std::int32_t* values, FrameLanes& lanes,
                                                               std::size_t first) {
  using namespace grid;
  V q = Ops::Load(lanes.B + first) / 3600.0;
  q = q - 48.0;
  V R = q * 100.0;
  q = Ops::Load(lanes.L + first) / 3600.0;
  q = q - 13.0;
  V S = q * 100.0;
  const typename Ops::M inside =
      Ops::And(Ops::And(Ops::Less(Ops::Broadcast(-1.0), R), Ops::Less(R, Ops::Broadcast(801.0))),
               Ops::And(Ops::Less(Ops::Broadcast(-1.0), S), Ops::Less(S, Ops::Broadcast(1201.0))));
  // Outside (or not a number) the centre is taken, so that every lane has a cell.
  R = Ops::Select(inside, R, Ops::Broadcast(kCentreR));
  S = Ops::Select(inside, S, Ops::Broadcast(kCentreS));
  V I = Ops::ToDouble(Ops::Truncate(R));
  V J = Ops::ToDouble(Ops::Truncate(S));
  const typename Ops::M usable =
      Ops::And(inside, Ops::And(AwayFromEdges<Ops>(R, I), AwayFromEdges<Ops>(S, J)));
  I = Ops::Select(Ops::Less(Ops::Broadcast(kGridRows - 1.5), I), Ops::Broadcast(kGridRows - 2.0), I);
  J = Ops::Select(Ops::Less(Ops::Broadcast(kGridColumns - 1.5), J), Ops::Broadcast(kGridColumns - 2.0), J);

  const V u = R - I;
  const V v = S - J;
  const typename Ops::I cell = Ops::CellIndex(Ops::Truncate(I), Ops::Truncate(J));
  const V value00 = Ops::Gather(values, cell);
  const V value10 = Ops::Gather(values + kGridColumns, cell);
  const V value11 = Ops::Gather(values + kGridColumns + 1, cell);
  const V value01 = Ops::Gather(values + 1, cell);
  const V N00 = value00 * kValueScale;
  const V N10 = value10 * kValueScale;
  const V N11 = value11 * kValueScale;
  const V N01 = value01 * kValueScale;
  const V t1 = (1.0 - u) * N00 * (1.0 - v);
  const V t2 = N10 * u * (1.0 - v);
  const V t3 = N11 * u * v;
  const V t4 = (1.0 - u) * N01 * v;
  const V largest = Ops::Max(Ops::Max(Ops::Abs(value00), Ops::Abs(value10)),
                             Ops::Max(Ops::Abs(value11), Ops::Abs(value01)));
  Ops::Store(lanes.N + first, ((t1 + t2) + t3) + t4);
  Ops::Store(lanes.largestNode + first, largest * kValueScale);
  Ops::Store(lanes.usable + first, Ops::Select(usable, Ops::Broadcast(1.0), Ops::Broadcast(0.0)));
  return usable;
}

// The frame adjustment of the lanes from `first` on, Ops::kWidth of them;
// lanes that are not usable compute the area's centre.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline void AdjustGroup(const FrameConstants& set, FrameLanes& lanes,
                                               std::size_t first, typename Ops::M usable, bool fourth) {
  using namespace constants;
  const V B = Ops::Select(usable, Ops::Load(lanes.B + first), Ops::Broadcast(centreB));
  const V L = Ops::Select(usable, Ops::Load(lanes.L + first), Ops::Broadcast(centreL));
  const V N = Ops::Select(usable, Ops::Load(lanes.N + first), Ops::Broadcast(30.0));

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

// The cells of every lane of `lanes` fetched into the cache, Ops::kWidth
// lanes at a time: R and S as InterpolateGroup forms them, held to the
// grid's cells (a NaN to the first).
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline void PrefetchAll(const std::int32_t* values, const FrameLanes& lanes) {
  alignas(64) std::int32_t cells[FrameLanes::kCount];
  for (std::size_t first = 0; first < FrameLanes::kCount; first += Ops::kWidth) {
    V R = ((Ops::Load(lanes.B + first) / 3600.0) - 48.0) * 100.0;
    V S = ((Ops::Load(lanes.L + first) / 3600.0) - 13.0) * 100.0;
    R = Ops::Select(Ops::Less(Ops::Broadcast(0.0), R), R, Ops::Broadcast(0.0));
    S = Ops::Select(Ops::Less(Ops::Broadcast(0.0), S), S, Ops::Broadcast(0.0));
    R = Ops::Select(Ops::Less(R, Ops::Broadcast(kGridRows - 2.0)), R, Ops::Broadcast(kGridRows - 2.0));
    S = Ops::Select(Ops::Less(S, Ops::Broadcast(kGridColumns - 2.0)), S, Ops::Broadcast(kGridColumns - 2.0));
    Ops::StoreCells(cells + first, Ops::CellIndex(Ops::Truncate(R), Ops::Truncate(S)));
  }
  for (const std::int32_t cell : cells) {
    __builtin_prefetch(values + cell);
    __builtin_prefetch(values + cell + 1);
    __builtin_prefetch(values + cell + kGridColumns);
    __builtin_prefetch(values + cell + kGridColumns + 1);
  }
}

// The value of the lanes from `first` on, Ops::kWidth of them, and the digits
// that the window decides, with `scale` 10^decimals; N′ is the interpolated N
// in FrameOption 3 and the adjusted one otherwise.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline void DecideGroup(FrameLanes& lanes, std::size_t first, typename Ops::M usable,
                                               bool adjustedFrame, double scale) {
  const V N = Ops::Load(lanes.N + first);
  V bound = error_window::InterpolationBound<Ops>(Ops::Load(lanes.largestNode + first));
  V adjusted = N;
  typename Ops::M kept = usable;
  if (adjustedFrame) {
    adjusted = Ops::Load(lanes.adjusted + first);
    kept = Ops::And(kept,
                    error_window::AdjustmentSettled<Ops>(adjusted, Ops::Load(lanes.lastCorrection + first)));
    bound = error_window::AdjustedBound<Ops>(bound, N, adjusted);
  }
  // The height is read only for a kind of value that has one.
  const V height =
      lanes.value == LaneValue::HeightAnomaly ? Ops::Broadcast(0.0) : Ops::Load(lanes.height + first);
  const V value = lanes.value == LaneValue::HeightAnomaly ? adjusted
                  : lanes.value == LaneValue::HeightLessN ? height - adjusted
                                                          : height + adjusted;
  typename Ops::M decided;
  const V digits = error_window::DecideDigits<Ops>(value, error_window::ValueBound<Ops>(bound, height, value),
                                                   scale, decided);
  Ops::Store(lanes.result + first, value);
  Ops::Store(lanes.digits + first, Ops::Select(Ops::And(kept, decided), digits, Ops::Broadcast(-1.0)));
}

// Every lane of `lanes`: interpolated, moved into the frame for FrameOption
// 1 and 2, and its value decided.
template <class Ops>
[[gnu::always_inline]] inline void ComputeAll(const std::int32_t* values, FrameOption frame,
                                              FrameLanes& lanes) {
  constexpr std::size_t kGroups = FrameLanes::kCount / Ops::kWidth;
  typename Ops::M usable[kGroups];
  for (std::size_t group = 0; group < kGroups; ++group)
    usable[group] = InterpolateGroup<Ops>(values, lanes, group * Ops::kWidth);
  const bool adjustedFrame = frame != FrameOption::Etrf2000;
  if (adjustedFrame) {
    const FrameConstants& set = frame == FrameOption::Etrf89PL ? kDoubleToEtrf89PL : kDoubleToEtrf2005;
    bool fourth = false;
    for (std::size_t i = 0; i < FrameLanes::kCount; ++i)
      fourth |= lanes.usable[i] != 0 &&
                !(lanes.N[i] <= kFourthCorrectionAbove && lanes.N[i] >= -kFourthCorrectionAbove);
    for (std::size_t group = 0; group < kGroups; ++group)
      AdjustGroup<Ops>(set, lanes, group * Ops::kWidth, usable[group], fourth);
  }
  if (lanes.decimals < 0 || lanes.decimals > error_window::kMostDecimals) {
    for (double& digits : lanes.digits) digits = -1.0;
    return;
  }
  const double scale = error_window::kPowersOfTen[static_cast<std::size_t>(lanes.decimals)];
  for (std::size_t group = 0; group < kGroups; ++group)
    DecideGroup<Ops>(lanes, group * Ops::kWidth, usable[group], adjustedFrame, scale);
}

}  // namespace ortava::double_kernel
