#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "DecimalConversion.h"
#include "NumberParsing.h"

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
    const std::string integerDigits = RandomDigits(random, length(random));
    const std::string fractionDigits = RandomDigits(random, length(random));
    WrittenDecimal decimal{coin(random), integerDigits, fractionDigits, exponent(random)};
    const std::string text = (decimal.negative ? "-" : "") + integerDigits + "." + fractionDigits + "e" +
                             std::to_string(decimal.exponent);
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
    const char* integerDigits;
    const char* fractionDigits;
    std::int32_t exponent;
    bool exact;
  } cases[] = {
      {"1234567890123456789", "", 0, true},      // 19 digits
      {"00001234567890123456789", "", 0, true},  // leading zeros are not significant
      {"12345678901234567890", "", 0, false},    // 20 digits, even if the last is a zero
      {"1", "", 27, true},
      {"1", "", 28, false},
      {"", "1", -26, true},  // 10^-27
      {"", "1", -27, false},
      {"000001", "000", 30, true},  // 1000 * 10^27
  };
  for (const auto& c : cases) {
    const WrittenDecimal decimal{false, c.integerDigits, c.fractionDigits, c.exponent};
    long double value;
    EXPECT_EQ(ConvertByExactScaling(decimal, value), c.exact)
        << c.integerDigits << "." << c.fractionDigits << "e" << c.exponent;
  }
}

}  // namespace
}  // namespace ortava::detail
