// The first rounding of a result field: the decimal digits that a stored
// extended real keeps before a field is cut to its decimals.
//
// The rule: round the exact stored binary value to nearest at a fixed digit
// position, ties to even; every digit after that position counts as 0.
//   - a magnitude below 10 is rounded at its 17th decimal place;
//   - a magnitude of 10 or more is rounded at its 18th significant digit.
// Exact binary ties at that position exist (an odd multiple of 2^-18 below 10,
// for example); both ways of computing the rule below settle them to even.
//
// Internal to the output fields; shared with their tests.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/ExtendedPrecision.h"

namespace ortava::fields {

// The number digits × 10^-decimals; a negative `decimals` stands for that many
// trailing zeros of the integer part.
struct DecimalDigits {
  std::uint64_t digits = 0;
  int decimals = 0;
  bool operator==(const DecimalDigits&) const = default;
};

inline constexpr int kKeptDecimalsBelowTen = 17;
inline constexpr int kKeptSignificantDigits = 18;

// A stored extended real as its x87 fields: ±significand × 2^(exponent - 16383 - 63).
// Read once from memory, so that no further x87 work is needed on the fast way.
struct StoredReal {
  std::uint64_t significand = 0;  // with its explicit leading bit
  int biasedExponent = 0;         // 0 for zero and subnormals, 0x7fff for infinities and NaNs
  bool negative = false;

  bool IsFinite() const { return biasedExponent != 0x7fff; }
  bool IsNaN() const { return !IsFinite() && (significand << 1) != 0; }
  // The exact integer way covers the magnitudes below 2^120.
  bool BelowIntegerRoundingLimit() const { return biasedExponent < 16383 + 120; }
};

inline StoredReal ReadStoredReal(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  StoredReal stored;
  std::uint16_t signAndExponent;
  std::memcpy(&stored.significand, bytes, sizeof stored.significand);
  std::memcpy(&signAndExponent, bytes + sizeof stored.significand, sizeof signAndExponent);
  stored.biasedExponent = signAndExponent & 0x7fff;
  stored.negative = (signAndExponent & 0x8000) != 0;
  return stored;
}

// Canonical results of both ways: below 10, `decimals` is 17 and `digits` at
// most 10^18; from 10 on, `digits` has exactly 18 digits.

// The rule by exact 64×128-bit integer arithmetic, for the magnitude of a
// value below the integer rounding limit.
DecimalDigits RoundToKeptDigits(StoredReal value);

// The same rule by the standard library's correctly rounded decimal
// conversion; any finite magnitude >= 0. Slower.
DecimalDigits RoundToKeptDigitsByLibrary(long double magnitude);

inline constexpr std::array<std::uint64_t, 20> kWholePowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// floor(log10 n) for n >= 1.
inline int DecimalExponentOf(std::uint64_t n) {
  const int estimate = (64 - std::countl_zero(n)) * 1233 >> 12;  // the exponent or one more
  return estimate - (n < kWholePowersOfTen[static_cast<std::size_t>(estimate)]);
}

// Cuts `value` to `decimals` (no more than it has) and raises the last kept
// digit when the first digit cut off is 5 or more.
inline DecimalDigits RoundHalfUp(DecimalDigits value, int decimals) {
  const int cut = value.decimals - decimals;
  if (cut <= 0) return value;
  const std::uint64_t toFirstCutDigit = value.digits / kWholePowersOfTen[static_cast<std::size_t>(cut - 1)];
  return {toFirstCutDigit / 10 + (toFirstCutDigit % 10 >= 5), decimals};
}

// Both roundings at once: sets `result` to
// RoundHalfUp(RoundToKeptDigits(value), decimals) and answers true, for the
// magnitudes of the usual fields (normal, below 2^63 and with fewer than 17
// integer digits after scaling by 10^decimals, 0 <= decimals <= 16). Answers
// false, leaving `result`, for any other value and for the rare one whose
// fraction lies too close to the point where the first rounding decides.
bool RoundToDecimalsDirectly(StoredReal value, int decimals, DecimalDigits& result);

}  // namespace ortava::fields
