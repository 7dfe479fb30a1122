#include "tasks/fields/ResultLines.h"

#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tasks/fields/FieldWriters.h"
#include "tasks/records/CoordinateRecord.h"

namespace ortava {
namespace {

constexpr ResultLineLayout kLayout{7, "", "*** ", " poza"};

struct BothWays {
  std::string fromDigits, exact;
  bool copied = false;  // whether the B seconds were written from their digits
};

// The result line of `line` from the seconds' digits as written and, with the
// digits forgotten, by the two roundings of their values.
BothWays ResultLineBothWays(const std::string& line) {
  CoordinateRecord record;
  BothWays both;
  if (ParseCoordinateLine(line, false, record) != LineOutcome::Record) return both;
  char field[fields::FixedRoom(8, 5)];
  both.copied = fields::WriteFixedFromDigits(field, record.BSecondsDigits, 8, 5) != nullptr;
  AppendResultLine(both.fromDigits, kLayout, record, 34.5L, " F");
  record.BSecondsDigits = record.LSecondsDigits = {};
  AppendResultLine(both.exact, kLayout, record, 34.5L, " F");
  return both;
}

TEST(ResultLineTest, SecondsInEveryFormPrintAsTheirValue) {
  const struct {
    const char* seconds;
    const char* field;  // of the exact way, and so of the copy
    bool copied;
  } cases[] = {
      {"19.85593", "19.85593", true},
      {"3.24319", " 3.24319", true},
      {"5", " 5.00000", true},
      {"5.", " 5.00000", true},
      {".5", " 0.50000", true},
      {".", " 0.00000", true},
      {"-.", "-0.00000", true},
      {"-0", "-0.00000", true},
      {"+0.0", " 0.00000", true},
      {"+05.5", " 5.50000", true},
      {"-5.5", "-5.50000", true},
      {"0000000000000000000012.5", "12.50000", true},
      {"59.99999", "59.99999", true},
      {"0.00001", " 0.00001", true},
      {"-0.00001", "-0.00001", true},
      {"123.45600", "123.45600", true},
      {"1234567890123.12345", "1234567890123.12345", true},  // 18 digits: still every one kept
      {"12345678901234.5", "12345678901234.50000", false},   // 19 digits: the exact way
      {"5.123456", " 5.12346", false},
      {"9.999996", "10.00000", false},
      {"12.345675", "12.34568", false},
      {"0.0000049999999999999", " 0.00001", false},
      {"1e1", "10.00000", false},
      {"5e-1", " 0.50000", false},
      {"1E", " 1.00000", true},  // an exponent without digits is none
      {"1e+", " 1.00000", true},
      {"1e0", " 1.00000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const BothWays both = ResultLineBothWays(std::string("P 52 0 ") + c.seconds + " 19 0 0");
    EXPECT_EQ(both.exact.substr(0, 23 + std::string_view(c.field).size()),
              std::string("               P 52  0 ") + c.field);
    EXPECT_EQ(both.fromDigits, both.exact);
    EXPECT_EQ(both.copied, c.copied);
  }
}

// Random seconds in the forms of the reader: up to 8 decimals and 16 integer
// digits, leading zeros, signs, a bare point, exponents.
std::string RandomSeconds(std::mt19937_64& random) {
  auto digits = [&](std::size_t most) {
    std::string text(random() % (most + 1), '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    return text;
  };
  std::string text = std::string("+-  ").substr(random() % 4, 1);
  if (text == " ") text.clear();
  text += std::string(random() % 8 == 0 ? random() % 3 : 0, '0') + digits(random() % 4 == 0 ? 16 : 2);
  if (random() % 8 != 0) text += "." + digits(random() % 4 == 0 ? 8 : 5);
  if (text.find_first_of("0123456789") == std::string::npos && text.find('.') == std::string::npos)
    text += "7";
  if (random() % 16 == 0) text += "e" + std::to_string(static_cast<int>(random() % 9) - 4);
  return text;
}

TEST(ResultLineTest, RandomSecondsFromTheirDigitsAsByTheirValues) {
  std::mt19937_64 random(24);
  std::size_t copied = 0;
  constexpr int kFields = 1000000;
  for (int i = 0; i < kFields; ++i) {
    const std::string seconds = RandomSeconds(random);
    const BothWays both = ResultLineBothWays("P 52 0 " + seconds + " 19 0 " + RandomSeconds(random));
    ASSERT_EQ(both.fromDigits, both.exact) << seconds;
    copied += both.copied;
  }
  EXPECT_GT(copied, kFields / 2u);  // the copy was tried, not only the exact way
}

}  // namespace
}  // namespace ortava
