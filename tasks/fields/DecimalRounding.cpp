#include "tasks/fields/DecimalRounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace ortava::fields {
namespace {

using Wide = unsigned __int128;

constexpr std::array<Wide, 39> kWidePowersOfTen = [] {
  std::array<Wide, 39> powers{};
  Wide power = 1;
  for (Wide& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

constexpr std::uint64_t kEighteenDigitsEnd = kWholePowersOfTen[18];

// n / 2^shift rounded to nearest, ties to even; n < 2^121, shift >= 1.
std::uint64_t ShiftRoundingToEven(Wide n, int shift) {
  if (shift >= 128) return 0;  // below 2^-7
  const Wide quotient = n >> shift;
  const Wide rest = n & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  const bool up = rest > half || (rest == half && (quotient & 1) != 0);
  return static_cast<std::uint64_t>(quotient + up);
}

// n / divisor rounded to nearest, ties to even.
std::uint64_t DivideRoundingToEven(Wide n, Wide divisor) {
  const Wide quotient = n / divisor;
  const Wide rest = n - quotient * divisor;
  const bool up = rest > divisor - rest || (rest == divisor - rest && (quotient & 1) != 0);
  return static_cast<std::uint64_t>(quotient + up);
}

// floor(log10 n) for 10 <= n < 2^127.
int DecimalExponent(Wide n) {
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const int bitLength =
      high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(n));
  // bitLength × 1233 / 4096 is floor(log10 2^bitLength) or one more.
  const int estimate = bitLength * 1233 >> 12;
  return estimate - (n < kWidePowersOfTen[static_cast<std::size_t>(estimate)]);
}

DecimalDigits FromSignificantDigits(std::uint64_t digits, int decimalExponent) {
  if (digits == kEighteenDigitsEnd) {  // rounded up to the next power of ten
    digits /= 10;
    ++decimalExponent;
  }
  return {digits, kKeptSignificantDigits - 1 - decimalExponent};
}

std::uint64_t DigitsOf(const char* begin, const char* end) {
  std::uint64_t digits = 0;
  for (const char* c = begin; c != end; ++c) {
    if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  return digits;
}

// The direct way: with q + f = m × 10^decimals (q whole, 0 <= f < 1) and c the
// digits that the second rounding cuts, the two roundings raise q exactly when
// m × 10^(decimals + c) rounds to at least q × 10^c + 5 × 10^(c-1), that is when
// f > 1/2 - 10^-c / 2. The bound has 5^c in its denominator, so f, a binary
// fraction, is never on it: no tie of the first rounding decides here.
// kHalfLessCut[c] is the bound in units of 2^-64, rounded down.
constexpr int kMaxDirectDecimals = kKeptDecimalsBelowTen - 1;
constexpr std::array<std::uint64_t, kKeptSignificantDigits> kHalfLessCut = [] {
  std::array<std::uint64_t, kKeptSignificantDigits> bounds{};
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  for (std::size_t c = 1; c < bounds.size(); ++c) {
    const std::uint64_t power = kWholePowersOfTen[c];
    bounds[c] = half - (half + power - 1) / power;  // 2^63 - ceil(2^63 / 10^c)
  }
  return bounds;
}();

}  // namespace

bool RoundToDecimalsDirectly(StoredReal value, int decimals, DecimalDigits& result) {
  // m × 10^decimals = significand × 10^decimals / 2^shift.
  const int shift = 16383 + 63 - value.biasedExponent;
  if (decimals < 0 || decimals > kMaxDirectDecimals || shift < 1 || shift > 127 ||
      (value.significand >> 63) == 0) {
    return false;
  }
  const Wide scaled = Wide{value.significand} * kWholePowersOfTen[static_cast<std::size_t>(decimals)];
  const Wide whole = scaled >> shift;
  if (whole >= kWholePowersOfTen[kKeptDecimalsBelowTen]) return false;
  const auto q = static_cast<std::uint64_t>(whole);
  const Wide fraction = scaled - (whole << shift);
  // The fraction's first 64 bits: f lies from top to top + 1 in units of 2^-64.
  const auto top =
      static_cast<std::uint64_t>(shift <= 64 ? fraction << (64 - shift) : fraction >> (shift - 64));

  // Below 10 the first rounding keeps 17 decimals, from 10 on 18 digits in all.
  const std::size_t cut = q < kWholePowersOfTen[static_cast<std::size_t>(decimals) + 1]
                              ? static_cast<std::size_t>(kKeptDecimalsBelowTen - decimals)
                              : static_cast<std::size_t>(kKeptSignificantDigits - 1 - DecimalExponentOf(q));
  const std::uint64_t bound = kHalfLessCut[cut];
  if (top == bound) return false;  // f may lie on either side of the bound
  result = {q + (top > bound), decimals};
  return true;
}

DecimalDigits RoundToKeptDigits(StoredReal value) {
  // magnitude = significand × 2^exponent; subnormals share the exponent of the smallest normal number.
  const std::uint64_t significand = value.significand;
  const int exponent = std::max(value.biasedExponent, 1) - 16383 - 63;
  const bool belowTen = exponent < 3 - 63 || (exponent == 3 - 63 && significand < 0xA000000000000000);
  if (belowTen) {
    // m × 10^17 = significand × 10^17 / 2^-exponent, below 2^121; exponent <= -60.
    return {ShiftRoundingToEven(Wide{significand} * kWholePowersOfTen[kKeptDecimalsBelowTen], -exponent),
            kKeptDecimalsBelowTen};
  }
  // From 10 to 2^120 the exponent lies in -60..56.
  const Wide integerPart = exponent >= 0 ? Wide{significand} << exponent : Wide{significand >> -exponent};
  const int decimalExponent = DecimalExponent(integerPart);
  const int scale = kKeptSignificantDigits - 1 - decimalExponent;  // m × 10^scale has 18 integer digits
  std::uint64_t digits;
  if (scale >= 0) {
    // m < 10^18 < 2^60, so exponent < 0 and the product stays below 2^118.
    digits = ShiftRoundingToEven(Wide{significand} * kWholePowersOfTen[static_cast<std::size_t>(scale)],
                                 -exponent);
  } else if (exponent >= 0) {
    digits = DivideRoundingToEven(integerPart, kWidePowersOfTen[static_cast<std::size_t>(-scale)]);
  } else {
    // 10^18 <= m < 2^63: exponent >= -4.
    digits =
        DivideRoundingToEven(significand, kWidePowersOfTen[static_cast<std::size_t>(-scale)] << -exponent);
  }
  return FromSignificantDigits(digits, decimalExponent);
}

DecimalDigits RoundToKeptDigitsByLibrary(long double magnitude) {
  // std::to_chars is exact, rounds ties to even and never depends on the locale.
  char text[64];
  if (magnitude < 10) {
    const auto end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, kKeptDecimalsBelowTen)
            .ptr;
    return {DigitsOf(text, end), kKeptDecimalsBelowTen};  // "d.ddd…" or "10.000…"
  }
  // "d.ddddddddddddddddde+x…"
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                 kKeptSignificantDigits - 1)
                       .ptr;
  const char* const e = std::find(text, end, 'e');
  int decimalExponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, decimalExponent);
  return FromSignificantDigits(DigitsOf(text, e), decimalExponent);
}

}  // namespace ortava::fields
