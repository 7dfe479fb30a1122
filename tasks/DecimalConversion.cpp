#include "DecimalConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace ortava::detail {

namespace {

constexpr int kMaxExactPowerOfTen = 27;   // 5^27 < 2^64 <= 5^28
constexpr std::size_t kMaxExactDigits = 19;  // every 19-digit number is below 2^64

constexpr std::array<long double, kMaxExactPowerOfTen + 1> kPowersOfTen = [] {
  std::array<long double, kMaxExactPowerOfTen + 1> powers{};
  powers[0] = 1.0L;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10.0L;
  return powers;
}();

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
  digits.lastScale = std::int64_t{decimal.exponent} - static_cast<std::int64_t>(decimal.fractionDigits.size()) +
                     static_cast<std::int64_t>(total - 1 - last);
  return digits;
}

long double SignedZero(bool negative) { return negative ? -0.0L : 0.0L; }

locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

}  // namespace

std::optional<long double> ConvertByExactScaling(const WrittenDecimal& decimal) {
  const SignificantDigits digits = Locate(decimal);
  if (digits.count == 0) return SignedZero(decimal.negative);
  if (digits.count > kMaxExactDigits || digits.lastScale > kMaxExactPowerOfTen ||
      digits.lastScale < -kMaxExactPowerOfTen) {
    return std::nullopt;
  }
  std::uint64_t significand = 0;
  for (std::size_t i = 0; i < digits.count; ++i) {
    significand = significand * 10 + static_cast<std::uint64_t>(DigitAt(decimal, digits.first + i) - '0');
  }
  long double value = static_cast<long double>(significand);  // exact: 64-bit significand
  if (digits.lastScale >= 0) {
    value *= kPowersOfTen[static_cast<std::size_t>(digits.lastScale)];
  } else {
    value /= kPowersOfTen[static_cast<std::size_t>(-digits.lastScale)];
  }
  return decimal.negative ? -value : value;
}

std::optional<long double> ConvertByLibrary(const WrittenDecimal& decimal) {
  const SignificantDigits digits = Locate(decimal);
  if (digits.count == 0) return SignedZero(decimal.negative);
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.count) + digits.lastScale;
  if (magnitude >= kOverflowMagnitude) return std::nullopt;
  if (magnitude <= kZeroMagnitude) return SignedZero(decimal.negative);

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

  const long double value = strtold_l(text.c_str(), nullptr, ClassicLocale());
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace ortava::detail
