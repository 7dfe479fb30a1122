// The exact integer rounding and the library's decimal conversion must keep
// the same digits for every magnitude the integer way covers.
#include "tasks/fields/DecimalRounding.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace ortava::fields {
namespace {

std::string Describe(long double m) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.25Lg (%La)", m, m);
  return text;
}

// Compares both ways on m and its neighbours a few steps either side.
void ExpectSameDigitsAround(long double m, int steps = 2) {
  long double below = m;
  long double above = m;
  for (int i = 0; i <= steps; ++i) {
    for (const long double v : {below, above}) {
      if (!ReadStoredReal(v).BelowIntegerRoundingLimit()) continue;
      const DecimalDigits fast = RoundToKeptDigits(ReadStoredReal(v));
      const DecimalDigits exact = RoundToKeptDigitsByLibrary(v);
      ASSERT_EQ(fast, exact) << Describe(v) << ": " << fast.digits << "e-" << fast.decimals << " against "
                             << exact.digits << "e-" << exact.decimals;
    }
    below = std::nextafter(below, 0.0L);
    above = std::nextafter(above, std::numeric_limits<long double>::infinity());
  }
}

TEST(DecimalRoundingTest, RandomMagnitudesKeepTheSameDigits) {
  std::mt19937_64 random(20081301);
  std::uniform_int_distribution<int> binaryExponent(-80, 119);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const long double m = std::ldexp(static_cast<long double>(significand), binaryExponent(random) - 63);
    ExpectSameDigitsAround(m, 0);
  }
}

// Decimal ties at the kept digit: just below, on and just above them.
TEST(DecimalRoundingTest, NearDecimalTiesKeepTheSameDigits) {
  std::mt19937_64 random(5);
  for (int decimalExponent = -7; decimalExponent <= 35; ++decimalExponent) {
    const int keptDigits =
        decimalExponent < 1 ? kKeptDecimalsBelowTen + decimalExponent + 1 : kKeptSignificantDigits;
    if (keptDigits < 1) continue;
    for (int i = 0; i < 300; ++i) {
      std::string text = std::to_string(1 + random() % 9);
      for (int d = 1; d < keptDigits; ++d) text += static_cast<char>('0' + random() % 10);
      text += "5e" + std::to_string(decimalExponent - keptDigits);
      ExpectSameDigitsAround(std::strtold(text.c_str(), nullptr));
    }
  }
}

// Stored values that are exact ties: odd multiples of 2^-18 below 10, of
// 2^-(18-k) between 10^k and 10^(k+1), and whole numbers ending in 5 beyond
// the 18th digit.
TEST(DecimalRoundingTest, ExactBinaryTiesGoToEvenBothWays) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const long double belowTen = std::ldexp(static_cast<long double>(2 * (random() % (5 << 18)) + 1), -18);
    ExpectSameDigitsAround(belowTen, 0);
  }
  for (int k = 1; k <= 17; ++k) {
    const long double low = std::ldexp(std::pow(10.0L, k), 18 - k);
    for (int i = 0; i < 2000; ++i) {
      const auto odd = static_cast<std::uint64_t>(low + low * 9 * (random() % 1000000) / 1000000) | 1;
      ExpectSameDigitsAround(std::ldexp(static_cast<long double>(odd), k - 18), 0);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t whole = (100000000000000000 + random() % 800000000000000000) * 10 + 5;
    ExpectSameDigitsAround(static_cast<long double>(whole), 0);
  }
  EXPECT_EQ(RoundToKeptDigits(ReadStoredReal(0x1p-18L)),
            (DecimalDigits{381469726562, 17}));  // ...562|5 stays even
  EXPECT_EQ(RoundToKeptDigits(ReadStoredReal(0x3p-18L)),
            (DecimalDigits{1144409179688, 17}));  // ...687|5 goes to even
}

TEST(DecimalRoundingTest, BoundariesKeepTheSameDigits) {
  for (int k = -20; k <= 36; ++k) ExpectSameDigitsAround(std::pow(10.0L, k), 3);
  for (int e = -70; e <= 120; ++e) ExpectSameDigitsAround(std::ldexp(1.0L, e), 3);
  ExpectSameDigitsAround(0.0L);
  ExpectSameDigitsAround(std::numeric_limits<long double>::denorm_min());
  ExpectSameDigitsAround(std::numeric_limits<long double>::min());
  EXPECT_EQ(RoundToKeptDigits(ReadStoredReal(std::nextafter(10.0L, 0.0L))),
            (DecimalDigits{1000000000000000000, 17}));
  EXPECT_EQ(RoundToKeptDigits(ReadStoredReal(std::nextafter(100.0L, 0.0L))),
            (DecimalDigits{100000000000000000, 15}));
}

// The direct way, where it answers, against the two roundings in turn.
void ExpectDirectAsTwoStepsAround(long double m, int decimals, int steps, int& answered) {
  long double below = m;
  long double above = m;
  for (int i = 0; i <= steps; ++i) {
    for (const long double v : {below, above}) {
      const StoredReal stored = ReadStoredReal(v);
      DecimalDigits direct;
      if (!RoundToDecimalsDirectly(stored, decimals, direct)) continue;
      ++answered;
      const DecimalDigits twoSteps = RoundHalfUp(RoundToKeptDigits(stored), decimals);
      ASSERT_EQ(direct, twoSteps) << Describe(v) << " to " << decimals << ": " << direct.digits << " against "
                                  << twoSteps.digits;
    }
    below = std::nextafter(below, 0.0L);
    above = std::nextafter(above, std::numeric_limits<long double>::infinity());
  }
}

TEST(DecimalRoundingTest, DirectWayRoundsRandomMagnitudesAsTheTwoSteps) {
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int> binaryExponent(-70, 62);
  int answered = 0;
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const long double m = std::ldexp(static_cast<long double>(significand), binaryExponent(random) - 63);
    ExpectDirectAsTwoStepsAround(m, static_cast<int>(random() % 9), 0, answered);
  }
  EXPECT_GT(answered, 800000);
}

// Values just below, on and just above the ties of the second rounding (a 5
// as the first digit cut off) and of the first one (at the kept digit),
// where the direct way must either agree or leave the value to the two steps.
TEST(DecimalRoundingTest, DirectWayRoundsNearTiesAsTheTwoSteps) {
  std::mt19937_64 random(11);
  int answered = 0;
  for (int i = 0; i < 100000; ++i) {
    const int decimals = static_cast<int>(random() % 7);
    const int exponent = static_cast<int>(random() % 14) - 3;  // of the value's first digit
    const int firstRoundingDecimals = exponent < 1 ? 17 : 17 - exponent;
    const int tieDecimals = (random() & 1) != 0 ? decimals : firstRoundingDecimals;
    const int digits = exponent + tieDecimals + 2;  // the tie's 5 included
    if (digits < 1) continue;
    std::string text;
    for (int d = 1; d < digits; ++d)
      text += static_cast<char>('0' + (d == 1 ? 1 + random() % 9 : random() % 10));
    const bool below = (random() & 1) != 0;
    const std::string tail = below ? "4999999999999999999999" : "5";
    text += tail + "e-" + std::to_string(tieDecimals + static_cast<int>(tail.size()));
    ExpectDirectAsTwoStepsAround(std::strtold(text.c_str(), nullptr), decimals, 3, answered);
  }
  EXPECT_GT(answered, 100000);
}

TEST(DecimalRoundingTest, DirectWayLeavesOtherValuesToTheTwoSteps) {
  DecimalDigits result{7, 7};
  for (const long double m : {0.0L, 0x1p-70L, 0x1p63L, 1e17L, std::numeric_limits<long double>::denorm_min()})
    EXPECT_FALSE(RoundToDecimalsDirectly(ReadStoredReal(m), 0, result)) << Describe(m);
  EXPECT_FALSE(RoundToDecimalsDirectly(ReadStoredReal(1.5L), 17, result));
  EXPECT_FALSE(RoundToDecimalsDirectly(ReadStoredReal(1e12L), 5, result));
  EXPECT_EQ(result, (DecimalDigits{7, 7}));
  ASSERT_TRUE(RoundToDecimalsDirectly(ReadStoredReal(12.345675L), 5, result));
  EXPECT_EQ(result, (DecimalDigits{1234568, 5}));  // the stored value lies just below the tie
}

TEST(DecimalRoundingTest, SecondRoundingTakesHalvesUp) {
  const struct {
    DecimalDigits value;
    int decimals;
    DecimalDigits rounded;
  } cases[] = {
      {{1234565, 6}, 5, {123457, 5}}, {{1234564, 6}, 5, {123456, 5}},
      {{999995, 5}, 4, {100000, 4}},  {{12, 1}, 3, {12, 1}},  // fewer decimals than asked: unchanged
      {{0, 17}, 3, {0, 3}},           {{999999999999999999, 17}, 0, {10, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.value, c.decimals), c.rounded) << c.value.digits;
}

}  // namespace
}  // namespace ortava::fields
