/*
 * Pins down which texts ParseWholeNumber and ParseRealNumber accept and the exact value each text
 * gives; a refused text gives an empty optional. Whole numbers are decimal or hexadecimal and fill
 * 32 bits, while real numbers are held to the nearest long double, down to the sign of a zero.
 * Each parser has a table of accepted texts and a list of refused ones, and a last test takes real
 * numbers to strings of many thousand digits.
 */
#include "tasks/records/NumberParsing.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace ortava {
namespace {

// Hexadecimal digits give a 32-bit pattern and the sign is applied to it afterwards: $FFFFFFFF is
// -1, so -$FFFFFFFF is 1, and -$80000000 wraps round to INT32_MIN again. Decimal digits do not
// wrap; they must fit the signed range.
TEST(ParseWholeNumberTest, Accepted) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"51", 51},
      {"+51", 51},
      {"051", 51},  // not octal
      {"00000000000000000000051", 51},
      {"   51", 51},
      {"  -5", -5},
      {"0", 0},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$33", 51},
      {"x33", 51},
      {"X33", 51},
      {"0x33", 51},
      {"0X33", 51},
      {"-$33", -51},
      {"+0x33", 51},
      {"$aBcD", 0xABCD},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"$0000000000FFFFFFFF", -1},  // leading zeros do not count
  };
  for (const auto& c : cases) {
    const auto value = ParseWholeNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

// Blanks may lead but not trail, and a tab is not taken as a blank. The sign belongs before the
// hexadecimal prefix, so -$33 is read but $-10 is not. 2147483648 is refused although $80000000 is
// accepted, and $100000000 needs a 33rd bit.
TEST(ParseWholeNumberTest, Rejected) {
  for (const char* text : {"",
                           " ",
                           "+",
                           "-",
                           "+-5",
                           "--5",
                           "$",
                           "x",
                           "0x",
                           "-$",
                           "51.0",
                           "5e1",
                           "$-10",
                           "$+10",
                           "2147483648",
                           "-2147483649",
                           "99999999999999999999",
                           "$100000000",
                           "0x1G",
                           "51 ",
                           "5 1",
                           "\t51",
                           "0x 1",
                           "abc",
                           "1,5",
                           "$$1"}) {
    EXPECT_FALSE(ParseWholeNumber(text).has_value()) << '"' << text << '"';
  }
}

// The == operator takes 0.0 and -0.0 as equal, so the sign bits are compared as well; without
// that, a lost sign in -0.0 or -1e-4999 would go unnoticed.
bool SameValue(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

// 21 significant digits tell any two neighbouring 80-bit extended values apart, so a result that
// is wrong in its last bit also looks different in the failure message.
std::string Show(long double value) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.21Lg", value);
  return text;
}

// A point is enough to make a number, so a lone point is zero, and an exponent letter without
// digits after it counts as exponent 0. Blanks may stand on both sides here, unlike around a whole
// number.
TEST(ParseRealNumberTest, Accepted) {
  const struct {
    const char* text;
    long double value;
  } cases[] = {
      {"19.85593", 19.85593L},
      {"3.24319", 3.24319L},
      {"180.000", 180.0L},
      {"+7", 7.0L},
      {"  -2.5  ", -2.5L},
      {".", 0.0L},
      {"5.", 5.0L},
      {".5", 0.5L},
      {"-.", -0.0L},
      {".e5", 0.0L},
      {"-.", -0.0L},
      {".e5", 0.0L},
      {"-0.0", -0.0L},
      {"0e4999", 0.0L},
      {"1e1", 10.0L},
      {"1E", 1.0L},
      {"1e+", 1.0L},
      {"1e-", 1.0L},
      {"2.5E-3", 2.5e-3L},
      {"1e500", 1e500L},
      {"1e0000000000500", 1e500L},
      {"0.00000000000000000000000000000123", 1.23e-30L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"1.000000000000000000000000000000", 1.0L},
      {"1e4932", 1e4932L},
      {"-1.18973149535723176502e4932", -LDBL_MAX},
      {"1e-4950", 1e-4950L},       // subnormal
      {"2e-4951", LDBL_TRUE_MIN},  // just above half the smallest subnormal
      {"1e-4951", 0.0L},           // below it: zero, not a failure
      {"-1e-4999", -0.0L},
      {"0.1", 0.1L},
      {"9007199254740993", 9007199254740993.0L},          // exact here, not in double
      {"18446744073709551615", 18446744073709551615.0L},  // 20 digits: the library's rounding
      // The 20-digit multiples of 2^64, whose digits wrap a 64-bit accumulator to
      // exactly 0, with the point and trailing zeros in various places.
      {"18446744073709551616", 18446744073709551616.0L},
      {"0.18446744073709551616", 0.18446744073709551616L},
      {"3689348814741910323.2", 3689348814741910323.2L},
      {"55340232221128654848000", 55340232221128654848000.0L},
      {"7378697629483820.64640e3", 7378697629483820646.4L},
      {"-.9223372036854775808000", -0.9223372036854775808L},
  };
  for (const auto& c : cases) {
    const auto value = ParseRealNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_TRUE(SameValue(*value, c.value))
        << c.text << " gave " << Show(*value) << ", not " << Show(c.value);
  }
}

// Overflow is a refusal while underflow is not: 1.19e4932 lies just above LDBL_MAX, which is about
// 1.1897e4932. An exponent needs a digit or a point before it, so e5 fails where .e5 is zero.
TEST(ParseRealNumberTest, Rejected) {
  for (const char* text :
       {"",       " ",         "+",       "-",     "e5",  "+e5",  "e",     "abc",  "1e5000", "1e9999",
        "1e4999", "1.19e4932", "-1e4933", "1.2.3", "1,5", "0x10", "inf",   "nan",  "1e5x",   "1 2",
        "1e 5",   "--1",       "1-",      "\t1",   "1\t", "1 .5", "1e1.5", "1ee1", "$1"}) {
    EXPECT_FALSE(ParseRealNumber(text).has_value()) << '"' << text << '"';
  }
}

// The exact decimal of 1 + 2^-64, the midpoint between 1 and the next extended value.
std::string MidpointAfterOne() {
  // 2^-64 is about 5.42e-20, so 19 zeros stand between the point and its first digit; the 45
  // digits after them complete its 64 decimal places.
  return "1." + std::string(19, '0') + "542101086242752217003726400434970855712890625";
}

// No digit may be left out of the rounding, however far back it stands. A parser that kept only
// the first few thousand would take the lifted midpoint for an exact tie and give 1.
TEST(ParseRealNumberTest, TiesAndVeryLongDigitStrings) {
  // LDBL_EPSILON is the gap from 1 to the next extended value, 2^-63, so the midpoint lies half of
  // it above 1.
  const long double nextAfterOne = 1.0L + LDBL_EPSILON;
  EXPECT_TRUE(SameValue(*ParseRealNumber(MidpointAfterOne()), 1.0L));  // tie to even
  // A non-zero digit far beyond the first thousands lifts the tie upwards.
  const auto above = ParseRealNumber(MidpointAfterOne() + std::string(20000, '0') + "1");
  ASSERT_TRUE(above.has_value());
  EXPECT_TRUE(SameValue(*above, nextAfterOne)) << Show(*above);
  // Leading and trailing zeros of any length change nothing.
  const auto padded = ParseRealNumber(std::string(30000, '0') + "19.85593" + std::string(30000, '0'));
  ASSERT_TRUE(padded.has_value());
  EXPECT_TRUE(SameValue(*padded, 19.85593L));
  // This is 10^-30001, far below the smallest subnormal, so it becomes zero although no exponent
  // is written.
  const auto small = ParseRealNumber("0." + std::string(30000, '0') + "1");
  ASSERT_TRUE(small.has_value());
  EXPECT_TRUE(SameValue(*small, 0.0L));
  // 10^5000 is too large for a long double, so it is refused when spelled out in digits just as
  // 1e5000 is.
  EXPECT_FALSE(ParseRealNumber("1" + std::string(5000, '0')).has_value());
}

}  // namespace
}  // namespace ortava
