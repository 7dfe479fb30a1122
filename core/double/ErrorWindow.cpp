#include "core/double/ErrorWindow.h"

#include <cmath>
#include <cstddef>

#include "core/double/WindowRule.h"

namespace ortava {
namespace {

// The window's rules one value at a time.
struct OneValue {
  using V = double;
  using M = bool;
  static V Abs(V x) { return std::abs(x); }
  static V Broadcast(double value) { return value; }
  static M Less(V a, V b) { return a < b; }
  static M LessOrEqual(V a, V b) { return a <= b; }
  static M And(M a, M b) { return a && b; }
  static V Select(M m, V a, V b) { return m ? a : b; }
  static V Whole(V x) { return std::trunc(x); }
};

}  // namespace

double InterpolationBound(double largestNode) {
  return error_window::InterpolationBound<OneValue>(largestNode);
}

double AdjustedBound(double boundN, double N, double adjusted) {
  return error_window::AdjustedBound<OneValue>(boundN, N, adjusted);
}

bool AdjustmentSettled(double adjusted, double lastCorrection) {
  return error_window::AdjustmentSettled<OneValue>(adjusted, lastCorrection);
}

double ValueBound(double boundN, double height, double value) {
  return error_window::ValueBound<OneValue>(boundN, height, value);
}

std::optional<DecidedDigits> DecideDigits(double value, double bound, int decimals) {
  if (decimals < 0 || decimals > error_window::kMostDecimals) return std::nullopt;
  bool decided = false;
  const double digits = error_window::DecideDigits<OneValue>(
      value, bound, error_window::kPowersOfTen[static_cast<std::size_t>(decimals)], decided);
  if (!decided) return std::nullopt;
  // A signed conversion: one instruction, where an unsigned one takes a dozen
  // on x86-64 without AVX-512; the digits are far below 2^53.
  return DecidedDigits{static_cast<std::uint64_t>(static_cast<std::int64_t>(digits)), value < 0};
}

}  // namespace ortava
