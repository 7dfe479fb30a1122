#include "tasks/records/DecimalConversion.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ortava::detail {

namespace {

constexpr std::array<long double, kMaxExactPowerOfTen + 1> kExactPowersOfTen = [] {
  std::array<long double, kMaxExactPowerOfTen + 1> powers{};
  powers[0] = 1.0L;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10.0L;
  return powers;
}();

// Up to 10^22 (5^22 < 2^53) the powers are doubles too, exactly: a double
// loads several times faster than an extended real.
constexpr std::size_t kMaxDoublePowerOfTen = 22;
constexpr std::array<double, kMaxDoublePowerOfTen + 1> kDoublePowersOfTen = [] {
  std::array<double, kMaxDoublePowerOfTen + 1> powers{};
  for (std::size_t k = 0; k < powers.size(); ++k) powers[k] = static_cast<double>(kExactPowersOfTen[k]);
  return powers;
}();
static_assert([] {
  for (std::size_t k = 0; k < kDoublePowersOfTen.size(); ++k) {
    if (static_cast<long double>(kDoublePowersOfTen[k]) != kExactPowersOfTen[k]) return false;
  }
  return true;
}());

long double ExactPowerOfTen(std::size_t k) {
  return k <= kMaxDoublePowerOfTen ? static_cast<long double>(kDoublePowersOfTen[k]) : kExactPowersOfTen[k];
}

// Every midpoint between two neighbouring extended values has at most about
// 11,520 significant decimal digits, so digits beyond this many can stand for
// one non-zero digit without changing how the number rounds.
constexpr std::size_t kMaxLibraryDigits = 12000;

// Decimal magnitudes (the value lies in [10^(m-1), 10^m)) beyond which the
// value surely overflows (10^4933 > 1.19e4932) or surely rounds to zero
// (10^-4951 < half of the smallest subnormal, 1.8e-4951).
constexpr std::int64_t kOverflowMagnitude = 4934;
constexpr std::int64_t kZeroMagnitude = -4951;

// The written digits without leading and trailing zeros: positions in the
// digits before and after the point taken as one string.
struct SignificantDigits {
  std::size_t first = 0;
  std::size_t count = 0;       // 0 when the number is zero
  std::int64_t lastScale = 0;  // the power of ten of the last significant digit
};

char DigitAt(const WrittenDecimal& decimal, std::size_t position) {
  const std::size_t integerCount = decimal.integerDigits.size();
  return position < integerCount ? decimal.integerDigits[position]
                                 : decimal.fractionDigits[position - integerCount];
}

SignificantDigits Locate(const WrittenDecimal& decimal) {
  const std::size_t integerCount = decimal.integerDigits.size();
  const std::size_t total = integerCount + decimal.fractionDigits.size();
  SignificantDigits digits;
  std::size_t first = 0;
  while (first < total && DigitAt(decimal, first) == '0') ++first;
  if (first == total) return digits;
  std::size_t last = total - 1;
  while (DigitAt(decimal, last) == '0') --last;
  digits.first = first;
  digits.count = last - first + 1;
  digits.lastScale = std::int64_t{decimal.exponent} -
                     static_cast<std::int64_t>(decimal.fractionDigits.size()) +
                     static_cast<std::int64_t>(total - 1 - last);
  return digits;
}

long double SignedZero(bool negative) { return negative ? -0.0L : 0.0L; }

locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

}  // namespace

long double ScaleExactly(std::uint64_t significand, std::int32_t scale, bool negative) {
  if (significand == 0) return SignedZero(negative);
  long double result = static_cast<long double>(significand);  // exact: 64-bit significand
  if (scale >= 0) {
    result *= ExactPowerOfTen(static_cast<std::size_t>(scale));
  } else {
    result /= ExactPowerOfTen(static_cast<std::size_t>(-scale));
  }
  return negative ? -result : result;
}

bool ConvertByExactScaling(const WrittenDecimal& decimal, long double& value) {
  if (decimal.significantDigits > kMaxExactDigits) return false;
  if (decimal.significand == 0) {
    value = SignedZero(decimal.negative);
    return true;
  }
  const std::int64_t scale =
      std::int64_t{decimal.exponent} - static_cast<std::int64_t>(decimal.fractionDigits.size());
  if (scale > kMaxExactPowerOfTen || scale < -kMaxExactPowerOfTen) return false;
  value = ScaleExactly(decimal.significand, static_cast<std::int32_t>(scale), decimal.negative);
  return true;
}

bool ConvertByLibrary(const WrittenDecimal& decimal, long double& value) {
  const SignificantDigits digits = Locate(decimal);
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.count) + digits.lastScale;
  if (digits.count == 0 || magnitude <= kZeroMagnitude) {
    value = SignedZero(decimal.negative);
    return true;
  }
  if (magnitude >= kOverflowMagnitude) return false;

  // A plain copy of sign, digits and exponent: no decimal point, nothing that
  // the locale could read differently.
  std::string text;
  const std::size_t kept = std::min(digits.count, kMaxLibraryDigits);
  text.reserve(kept + 16);
  if (decimal.negative) text += '-';
  for (std::size_t i = 0; i < kept; ++i) text += DigitAt(decimal, digits.first + i);
  if (kept < digits.count) text += '1';  // the last significant digit, left out, is not zero
  const std::int64_t written = static_cast<std::int64_t>(text.size()) - (decimal.negative ? 1 : 0);
  text += 'e';
  text += std::to_string(magnitude - written);

  const long double result = strtold_l(text.c_str(), nullptr, ClassicLocale());
  if (std::isinf(result)) return false;
  value = result;
  return true;
}

}  // namespace ortava::detail
