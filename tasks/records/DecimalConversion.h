// Turning a decimal number, as written in an input field, into the nearest
// extended real. Internal to the number parsing; exposed so that the tests can
// hold the exact fast conversion against the library one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ExtendedPrecision.h"

namespace ortava::detail {

// Digits before and after the point and the written exponent, all already
// checked against the grammar of real numbers.
struct WrittenDecimal {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::int32_t exponent = 0;
  // All the digits as one whole number, gathered while they are read; it is
  // exact while `significantDigits` (those from the first non-zero one on,
  // trailing zeros included) is at most 19, and may have wrapped beyond that.
  std::uint64_t significand = 0;
  std::size_t significantDigits = 0;
};

// The exact case: at most 19 significant digits (they fit a 64-bit integer,
// which long double holds exactly), scaled by a power of ten of at most 10^27 (exact too, as 5^27 < 2^64), so
// one multiplication or division gives the correctly rounded value. Answers false, leaving `value`, when the
// number is not of that kind.
bool ConvertByExactScaling(const WrittenDecimal& decimal, long double& value);

inline constexpr int kMaxExactPowerOfTen = 27;      // 5^27 < 2^64 <= 5^28
inline constexpr std::size_t kMaxExactDigits = 19;  // every 19-digit number is below 2^64

// The arithmetic of the exact case, for a reader that has the significand
// and the scale at hand: `significand` × 10^`scale`, negated for `negative`
// (a zero too), with |scale| at most kMaxExactPowerOfTen.
long double ScaleExactly(std::uint64_t significand, std::int32_t scale, bool negative);

// Any number, correctly rounded by the C library in the "C" locale. Answers
// false, leaving `value`, when the number lies beyond the largest finite
// extended value; one too small becomes the nearest value, down to zero.
bool ConvertByLibrary(const WrittenDecimal& decimal, long double& value);

}  // namespace ortava::detail
