#include "tasks/records/DecimalConversion.h"

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tasks/records/NumberGrammar.h"
#include "tasks/records/NumberParsing.h"

namespace ortava::detail {
namespace {

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the x87 format
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  std::uniform_int_distribution<int> digit(0, 9);
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + digit(random));
  return digits;
}

// Random decimals around the edges of the exact case (19 significant digits,
// powers of ten up to 10^27 either way): the exact scaling and the library
// conversion must agree to the last bit, and ParseRealNumber with them.
TEST(DecimalConversionTest, ExactScalingAgreesWithTheLibrary) {
  std::mt19937_64 random(20081);
  std::uniform_int_distribution<std::size_t> length(0, 20);
  std::uniform_int_distribution<std::int32_t> exponent(-40, 40);
  std::bernoulli_distribution coin;
  int exactCases = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::string text = (coin(random) ? "-" : "") + RandomDigits(random, length(random)) + "." +
                             RandomDigits(random, length(random)) + "e" + std::to_string(exponent(random));
    WrittenDecimal decimal;
    ASSERT_TRUE(ScanRealNumber(text, decimal)) << text;
    long double library;
    ASSERT_TRUE(ConvertByLibrary(decimal, library)) << text;
    const auto parsed = ParseRealNumber(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(SameBits(*parsed, library)) << text;
    if (long double exact; ConvertByExactScaling(decimal, exact)) {
      ++exactCases;
      ASSERT_TRUE(SameBits(exact, library)) << text;
    }
  }
  EXPECT_GT(exactCases, 50000);  // the exact path was really exercised
}

TEST(DecimalConversionTest, ExactScalingDeclinesWhatItCannotDoExactly) {
  const struct {
    const char* text;
    bool exact;
  } cases[] = {
      {"1234567890123456789", true},      // 19 digits
      {"00001234567890123456789", true},  // leading zeros are not significant
      {"0.00001234567890123456789e5", true},
      {"12345678901234567890", false},  // 20 digits, even if the last is a zero
      {"1e27", true},
      {"1e28", false},
      {".1e-26", true},  // 10^-27
      {".1e-27", false},
      {"000001.000e30", true},  // 1000 * 10^27
      {"-0.000e-4999", true},   // zero needs no scaling
  };
  for (const auto& c : cases) {
    WrittenDecimal decimal;
    ASSERT_TRUE(ScanRealNumber(c.text, decimal)) << c.text;
    long double value;
    EXPECT_EQ(ConvertByExactScaling(decimal, value), c.exact) << c.text;
  }
}

}  // namespace
}  // namespace ortava::detail
