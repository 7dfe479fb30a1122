// The window's rules written once over a lane type, for the scalar functions
// of ErrorWindow.h and for every kernel's lanes at once: `Ops` supplies Abs,
// Less, LessOrEqual, And, Select, Broadcast and Whole (truncation toward
// zero, in double).
// Nothing but templates and constants may live here (see FrameLanesBody.h).
#pragma once

#include <array>

namespace ortava::error_window {

// The unit roundoff of double: |fl(a ∘ b) − a ∘ b| ≤ u |a ∘ b|.
inline constexpr double u = 0x1p-53;
// Each bound is the count of docs/ARCHITECTURE.md ("The double window"),
// with the exact computation's own error (the same count in units of 2^-64)
// added and the sum doubled.
inline constexpr double kExactShare = 1.0 + 0x1p-11;
inline constexpr double kSlack = 2.0;

// Grid steps from the origin: |R − R_exact| ≤ 12003 u, |S − S_exact| ≤ 6203 u.
inline constexpr double kStepError = 18206 * u;
// The bilinear form moves at most 6 m a step (|∂N/∂R| ≤ (|1 − v| + |v|) 2m
// with v in (−1, 2)) and rounds by at most 72 u m, m the cell's largest |N|.
inline constexpr double kInterpolationBound = kSlack * kExactShare * (6 * kStepError + 72 * u);

// The frame adjustment: 61 u S of rounding, S = 6.41e6 m + |N| the largest
// length on the way; 4 u |N′| at the end; N's own error passes with a factor
// below 1 + 1e-6. The foot point's last correction leaves at most 1e-12 m.
inline constexpr double kLengthRounding = kSlack * kExactShare * 61 * u;
inline constexpr double kLongestLength = 6.41e6;
inline constexpr double kHeightRounding = kSlack * kExactShare * 4 * u;
inline constexpr double kPassedOn = 1.0 + 1e-6;
inline constexpr double kFootPointResidue = 1e-12;
// A larger last correction, or an N′ this close to zero, goes to the exact way.
inline constexpr double kSettledCorrection = 1e-4;
inline constexpr double kLeastAdjusted = 1e-3;

// The value H ∓ N′: H rounded to double and the sum itself.
inline constexpr double kValueRounding = kSlack * kExactShare * u;

// Beyond the bound: the exact value is first rounded to 17 decimals or 18
// digits (up to 5e-10 m below 1e9 m) and its fraction here is formed with a
// rounding of u |value|.
inline constexpr double kFirstRounding = 1e-9;
inline constexpr double kLargestValue = 1e9;

inline constexpr int kMostDecimals = 6;
inline constexpr std::array<double, kMostDecimals + 1> kPowersOfTen = {1, 10, 100, 1000, 1e4, 1e5, 1e6};

template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline V InterpolationBound(V largestNode) {
  return kInterpolationBound * largestNode;
}

template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline V AdjustedBound(V boundN, V N, V adjusted) {
  return boundN * kPassedOn + kLengthRounding * (kLongestLength + Ops::Abs(N)) +
         kHeightRounding * Ops::Abs(adjusted) + kFootPointResidue;
}

template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline typename Ops::M AdjustmentSettled(V adjusted, V lastCorrection) {
  return Ops::And(Ops::LessOrEqual(lastCorrection, Ops::Broadcast(kSettledCorrection)),
                  Ops::LessOrEqual(Ops::Broadcast(kLeastAdjusted), Ops::Abs(adjusted)));
}

template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline V ValueBound(V boundN, V height, V value) {
  return boundN + kValueRounding * (Ops::Abs(height) + Ops::Abs(value));
}

// The printed digits of `value` with the decimals of `scale` (10^decimals)
// where the window of `bound` decides them, in magnitude; `decided` tells
// where. They are decided when the value is farther than 2 W (and the margin
// of the printing's own first rounding) from zero and from the nearest
// rounding boundary, so that an exact value within W of a boundary always
// goes to the exact computation.
template <class Ops, class V = typename Ops::V>
[[gnu::always_inline]] inline V DecideDigits(V value, V bound, double scale, typename Ops::M& decided) {
  const V magnitude = Ops::Abs(value);
  // W again as the margin: the exact value lies within W of the double one,
  // so a boundary within W of the exact value is within 2 W of this one.
  const V window = 2.0 * bound + kFirstRounding + u * magnitude;
  // The sign is decided, and every magnitude here is far below 2^53.
  const typename Ops::M away =
      Ops::And(Ops::Less(window, magnitude), Ops::Less(magnitude, Ops::Broadcast(kLargestValue)));
  const V scaled = magnitude * scale;
  const V whole = Ops::Whole(scaled);
  const V fraction = scaled - whole;  // exact
  // The nearest rounding boundary, half a unit of the last printed decimal.
  decided = Ops::And(away, Ops::Less(window * scale, Ops::Abs(fraction - 0.5)));
  return whole +
         Ops::Select(Ops::Less(Ops::Broadcast(0.5), fraction), Ops::Broadcast(1.0), Ops::Broadcast(0.0));
}

}  // namespace ortava::error_window
