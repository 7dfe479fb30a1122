#include "tasks/fields/OutputFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/fields/DecimalRounding.h"

namespace ortava {
namespace {

std::string Fixed(long double value, int width, int decimals) {
  std::string out;
  FormatFixed(out, value, width, decimals);
  return out;
}

struct FixedCase {
  long double value;
  int width;
  int decimals;
  std::string field;
};

void ExpectFields(const std::vector<FixedCase>& cases) {
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << static_cast<double>(c.value) << ", width " << c.width
                                    << ", decimals " << c.decimals);
    EXPECT_EQ(Fixed(c.value, c.width, c.decimals), c.field);
  }
}

TEST(FormatFixedTest, FieldsOfTheResultFiles) {
  ExpectFields({
      {3.24319L, 8, 5, " 3.24319"},
      {19.85593L, 8, 5, "19.85593"},
      {34.4825L, 7, 3, " 34.483"},
      {0.5L, 7, 3, "  0.500"},
      {0.0L, 8, 5, " 0.00000"},
      {59.999999L, 8, 5, "60.00000"},
      {123.456L, 8, 3, " 123.456"},
      {-12.3456L, 8, 3, " -12.346"},
  });
}

// The stored value is first rounded to 17 decimals (below 10) or 18 significant
// digits, then half up to the field's decimals: a stored value just below a
// decimal tie still goes up.
TEST(FormatFixedTest, RoundsTwiceWithHalvesUp) {
  ExpectFields({
      {12.345675L, 8, 5, "12.34568"},              // stored just below the tie
      {0.0000049999999999999L, 8, 5, " 0.00001"},  // a tie after the 17th decimal
      {0.0000049999999999949L, 8, 5, " 0.00000"},  // the 17th decimal stays
      {1.234564999999999996L, 8, 5, " 1.23457"},   // below 10: rounded at the 17th decimal
      {1.234564999999999994L, 8, 5, " 1.23456"},
      {12.34567499999999996L, 8, 5, "12.34568"},  // from 10: rounded at the 18th digit
      {12.34567499999999994L, 8, 5, "12.34567"},
      {0.125L, 7, 2, "   0.13"},      // an exact binary tie goes up, not to even
      {9.999996L, 8, 5, "10.00000"},  // the carry adds an integer digit
      {std::nextafter(100.0L, 0.0L), 8, 16, "100.0000000000000000"},
  });
}

TEST(FormatFixedTest, SignBitAlwaysShows) {
  ExpectFields({
      {-0.000001L, 8, 5, "-0.00000"},
      {-0.0L, 8, 5, "-0.00000"},
      {-std::numeric_limits<long double>::denorm_min(), 8, 5, "-0.00000"},
      {std::numeric_limits<long double>::denorm_min(), 8, 5, " 0.00000"},
      {-3.24319L, 8, 5, "-3.24319"},
  });
}

TEST(FormatFixedTest, FieldGrowsInsteadOfBeingCut) {
  ExpectFields({
      {185400.0L, 8, 5, "185400.00000"},
      {123456.789L, 7, 3, "123456.789"},
      {-123456.789L, 7, 3, "-123456.789"},
      {1e30L, 8, 3, "1" + std::string(30, '0') + ".000"},
      {5e18L, 8, 3, "5000000000000000000.000"},
      {0x1p64L, 8, 3, "18446744073709551600.000"},  // 18 significant digits, then zeros
      {0x1p120L - 0x1p56L, 8, 3, "1329227995784915870000000000000000000.000"},
      {1.5L, 0, 2, "1.50"},
      {1.5L, -4, 2, "1.50"},
  });
}

// Beyond 18 significant digits ties go to even, also where the stored value is
// an exact tie (whole numbers below 2^63 are stored exactly).
TEST(FormatFixedTest, ExactTiesAtTheEighteenthDigitGoToEven) {
  ExpectFields({
      {1000000000000000005.0L, 8, 1, "1000000000000000000.0"},
      {1000000000000000015.0L, 8, 1, "1000000000000000020.0"},
      {1000000000000000006.0L, 8, 1, "1000000000000000010.0"},
  });
}

TEST(FormatFixedTest, DecimalsBeyondTheKeptDigitsAreZeros) {
  ExpectFields({
      {2.0L / 3.0L, 22, 20, "0.66666666666666667000"},
      {100.0L / 3.0L, 22, 20, "33.33333333333333330000"},
  });
}

TEST(FormatFixedTest, ScientificFormFromTwoToThe120) {
  ExpectFields({
      {1e40L, 8, 3, " 1.0E+0040"},
      {-1e40L, 8, 3, "-1.0E+0040"},
      {0x1p120L, 8, 3, " 1.3E+0036"},
      {1.25e40L, 8, 3, " 1.3E+0040"},          // half up after the 18-digit rounding
      {1.25e40L - 1e22L, 8, 3, " 1.3E+0040"},  // below the tie, a tie after the 18-digit rounding
      {9.96e40L, 8, 3, " 1.0E+0041"},          // the carry raises the exponent
      {std::numeric_limits<long double>::max(), 8, 3, " 1.2E+4932"},
      {0x1p120L, 12, 3, " 1.329E+0036"},                    // width 12: 4 digits
      {0x1p120L, 30, 3, "     1.32922799578491587E+0036"},  // at most 18 digits
      {-0x1p120L, 4, 3, "-1.3E+0036"},                      // at least 2 digits
  });
}

TEST(FormatFixedTest, ValuesWithoutDigitsAreNamed) {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  ExpectFields({
      {kInfinity, 8, 3, "     INF"},
      {-kInfinity, 8, 3, "    -INF"},
      {std::numeric_limits<long double>::quiet_NaN(), 8, 3, "     NAN"},
  });
}

// The field as the library's decimal conversion and the second rounding give
// it, put together digit by digit.
std::string FixedByLibrary(long double value, int width, int decimals) {
  const fields::DecimalDigits kept =
      fields::RoundHalfUp(fields::RoundToKeptDigitsByLibrary(std::fabs(value)), decimals);
  std::string digits = std::to_string(kept.digits);
  if (kept.decimals < 0) digits.append(static_cast<std::size_t>(-kept.decimals), '0');
  const auto written = static_cast<std::size_t>(std::max(kept.decimals, 0));
  if (digits.size() <= written) digits.insert(0, written + 1 - digits.size(), '0');
  std::string field = (std::signbit(value) ? "-" : "") + digits.substr(0, digits.size() - written) + "." +
                      digits.substr(digits.size() - written) +
                      std::string(static_cast<std::size_t>(decimals) - written, '0');
  if (field.size() < static_cast<std::size_t>(width))
    field.insert(0, static_cast<std::size_t>(width) - field.size(), ' ');
  return field;
}

TEST(FormatFixedTest, RandomValuesAsTheLibraryWritesThem) {
  std::mt19937_64 random(2008);
  std::uniform_int_distribution<int> binaryExponent(-70, 119);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    long double value = std::ldexp(static_cast<long double>(significand), binaryExponent(random) - 63);
    if ((random() & 1) != 0) value = -value;
    const int width = static_cast<int>(random() % 15);
    const int decimals = static_cast<int>(random() % 9);
    ASSERT_EQ(Fixed(value, width, decimals), FixedByLibrary(value, width, decimals))
        << static_cast<double>(value) << ", width " << width << ", decimals " << decimals;
  }
}

TEST(FormatFixedTest, AppendsToWhatIsThere) {
  std::string out = "P1";
  FormatFixed(out, 3.24319L, 8, 5);
  FormatFixed(out, 0.5L, 7, 3);
  out += kLineEnd;
  EXPECT_EQ(out, "P1 3.24319  0.500\r\n");
}

TEST(FormatIntegerTest, RightAlignedAndNeverCut) {
  const struct {
    std::int32_t value;
    int width;
    std::string field;
  } cases[] = {
      {5, 2, " 5"},
      {51, 2, "51"},
      {-5, 2, "-5"},
      {123, 2, "123"},
      {0, 2, " 0"},
      {9, 2, " 9"},
      {10, 2, "10"},
      {99, 2, "99"},
      {100, 2, "100"},
      {7, 3, "  7"},
      {std::numeric_limits<std::int32_t>::min(), 2, "-2147483648"},
      {std::numeric_limits<std::int32_t>::max(), 12, "  2147483647"},
  };
  for (const auto& c : cases) {
    std::string out = "|";
    FormatInteger(out, c.value, c.width);
    EXPECT_EQ(out, "|" + c.field) << c.value;
  }
}

TEST(FormatIntegerTest, RandomValuesAsTheLibraryWritesThem) {
  std::mt19937_64 random(51);
  for (int i = 0; i < 100000; ++i) {
    // Every bit pattern, with short magnitudes as often as long ones.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(random()) >> (random() % 32) ^
                                                 ((random() & 1) != 0 ? ~0u : 0u));
    const int width = static_cast<int>(random() % 13);
    std::string field = std::to_string(value);
    if (field.size() < static_cast<std::size_t>(width))
      field.insert(0, static_cast<std::size_t>(width) - field.size(), ' ');
    std::string out;
    FormatInteger(out, value, width);
    ASSERT_EQ(out, field) << value << ", width " << width;
  }
}

TEST(FormatTextTest, RightAlignedAndNeverCut) {
  const struct {
    std::string text;
    int width;
    std::string field;
  } cases[] = {
      {"A100", 16, std::string(12, ' ') + "A100"},
      {"ABCDEFGHIJKLMNOP", 16, "ABCDEFGHIJKLMNOP"},
      {"ABCDEFGHIJKLMNOPQ", 16, "ABCDEFGHIJKLMNOPQ"},
      {"", 3, "   "},
      {"x", 0, "x"},
      {"x", -2, "x"},
      {"\xB9\xE6", 4, "  \xB9\xE6"},  // single-byte Windows-1250 letters count one each
  };
  for (const auto& c : cases) {
    std::string out = "|";
    FormatText(out, c.text, c.width);
    EXPECT_EQ(out, "|" + c.field) << c.text;
  }
}

}  // namespace
}  // namespace ortava
