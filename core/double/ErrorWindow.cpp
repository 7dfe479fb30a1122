#include "core/double/ErrorWindow.h"

#include <array>
#include <cmath>

namespace ortava {
namespace {

// The unit roundoff of double: |fl(a ∘ b) − a ∘ b| ≤ u |a ∘ b|.
constexpr double u = 0x1p-53;
// Each bound is the count of docs/ARCHITECTURE.md ("The double window"),
// with the exact computation's own error (the same count in units of 2^-64)
// added and the sum doubled.
constexpr double kExactShare = 1.0 + 0x1p-11;
constexpr double kSlack = 2.0;

// Grid steps from the origin: |R − R_exact| ≤ 12003 u, |S − S_exact| ≤ 6203 u.
constexpr double kStepError = 18206 * u;
// The bilinear form moves at most 6 m a step (|∂N/∂R| ≤ (|1 − v| + |v|) 2m
// with v in (−1, 2)) and rounds by at most 72 u m, m the cell's largest |N|.
constexpr double kInterpolationBound = kSlack * kExactShare * (6 * kStepError + 72 * u);

// The frame adjustment: 61 u S of rounding, S = 6.41e6 m + |N| the largest
// length on the way; 4 u |N′| at the end; N's own error passes with a factor
// below 1 + 1e-6. The foot point's last correction leaves at most 1e-12 m.
constexpr double kLengthRounding = kSlack * kExactShare * 61 * u;
constexpr double kLongestLength = 6.41e6;
constexpr double kHeightRounding = kSlack * kExactShare * 4 * u;
constexpr double kPassedOn = 1.0 + 1e-6;
constexpr double kFootPointResidue = 1e-12;
// A larger last correction, or an N′ this close to zero, goes to the exact way.
constexpr double kSettledCorrection = 1e-4;
constexpr double kLeastAdjusted = 1e-3;

// The value H ∓ N′: H rounded to double and the sum itself.
constexpr double kValueRounding = kSlack * kExactShare * u;

// Beyond the bound: the exact value is first rounded to 17 decimals or 18
// digits (up to 5e-10 m below 1e9 m) and its fraction here is formed with a
// rounding of u |value|.
constexpr double kFirstRounding = 1e-9;
constexpr double kLargestValue = 1e9;

constexpr std::array<double, 7> kPowersOfTen = {1, 10, 100, 1000, 1e4, 1e5, 1e6};

}  // namespace

double InterpolationBound(double largestNode) { return kInterpolationBound * largestNode; }

double AdjustedBound(double boundN, double N, double adjusted) {
  return boundN * kPassedOn + kLengthRounding * (kLongestLength + std::abs(N)) +
         kHeightRounding * std::abs(adjusted) + kFootPointResidue;
}

bool AdjustmentSettled(double adjusted, double lastCorrection) {
  return lastCorrection <= kSettledCorrection && std::abs(adjusted) >= kLeastAdjusted;
}

double ValueBound(double boundN, double height, double value) {
  return boundN + kValueRounding * (std::abs(height) + std::abs(value));
}

std::optional<DecidedDigits> DecideDigits(double value, double bound, int decimals) {
  const double magnitude = std::abs(value);
  // W again as the margin: the exact value lies within W of the double one,
  // so a boundary within W of the exact value is within 2 W of this one.
  const double window = 2 * bound + kFirstRounding + u * magnitude;
  // The sign is decided, and every magnitude here is far below 2^63.
  if (!(magnitude > window && magnitude < kLargestValue) || decimals < 0 || decimals > 6) return std::nullopt;
  const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const double scaled = magnitude * scale;
  // Signed conversions: one instruction each way, where unsigned ones take a
  // dozen on x86-64 without AVX-512.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact
  // The nearest rounding boundary, half a unit of the last printed decimal.
  if (!(std::abs(fraction - 0.5) > window * scale)) return std::nullopt;
  return DecidedDigits{static_cast<std::uint64_t>(whole) + (fraction > 0.5), value < 0};
}

}  // namespace ortava
