#include "tasks/records/FieldNumbers.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/records/NumberParsing.h"

namespace ortava::detail {
namespace {

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the x87 format
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// Real fields as inputs write them, and forms beside them: every digit count
// from none to past the 19 of the exact case, with and without a point and a
// sign, zeros in front, exponents and stray bytes. Followed by the rest of a
// line, the short ones are read eight bytes at once, and alone byte by byte.
std::vector<std::string> RealFieldTexts() {
  std::vector<std::string> texts = {
      "19.85593", "3.24319", "180.000", "-0", "-0.0", "0", "0.", ".0", ".5", "-.5", "5.", "-5.", ".", "-",
      "-.", "+1.5", "1e5", "1.5e-3", "1E", "1.2.3", "1-2", "--1", "12a", "0x1p3", "0000000000000000000000.5",
      "9999999999999999999", "999999999999999999.9", ".9999999999999999999", "-9999999999999999999",
      "18446744073709551615", "18446744073709551616", "1844674407370955161.6", "10000000000000000000",
      "00000000000000000001", "1000000000000000000.0", "0.0000000000000000001", "123456789.0123456789",
      // Around the eight bytes read at once: the point first and last, the field one byte longer.
      ".1234567", "1234567.", "34.04469", "4.04469", "1.2345678", "12.345678", "-4.04469", "1.2.3456"};
  std::mt19937_64 random(3402);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    text += std::string(random() % 3 == 0 ? random() % 4 : 0, '0');
    text += RandomDigits(random, random() % 13);
    if (random() % 5 != 0) text += "." + RandomDigits(random, random() % 13);
    if (random() % 20 == 0) text += "e" + std::to_string(int(random() % 21) - 10);
    texts.push_back(text);
  }
  return texts;
}

// The digits of a text without an exponent, as WrittenDigits holds them.
WrittenDigits DigitsOf(std::string_view text) {
  WrittenDigits digits{true, text.starts_with('-'), {}, {}};
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  digits.integer = text.substr(0, point);
  digits.integer.remove_prefix(std::min(digits.integer.find_first_not_of('0'), digits.integer.size()));
  if (point != std::string_view::npos) digits.fraction = text.substr(point + 1);
  return digits;
}

// A field read in place in its line gives what the grammar gives for its
// text alone, to the bit, whatever stands before and after it; and a plain field's value is
// the correctly rounded one of the C library.
TEST(ReadRealFieldTest, AgreesWithTheGrammarToTheBit) {
  const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  // Alone, or last in a line with the bytes before it to read.
  const std::string_view befores[] = {"", "PUNKT123 "};
  const std::string_view ends[] = {"", " 19 36", ",", ";7", "\t", std::string_view("\0x", 2)};
  int plain = 0;
  for (const std::string& text : RealFieldTexts()) {
    const std::optional<long double> expected = ParseRealNumber(text);
    for (const std::string_view before : befores) {
      for (const std::string_view after : ends) {
        // In a block of its own size, with nothing after it that could be read.
        const std::string lineText = std::string(before) + text + std::string(after);
        const std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(lineText.size());
        std::memcpy(bytes.get(), lineText.data(), lineText.size());
        const std::string_view line(bytes.get(), lineText.size());
        const char* const field = line.data() + before.size();
        const char* const end = line.data() + line.size();
        long double value = 1.0L, withDigits = 1.0L;
        WrittenDigits digits;
        const char* const read = ReadRealField(line.data(), field, end, value);
        ASSERT_EQ(read != nullptr, expected.has_value()) << '"' << line << '"';
        ASSERT_EQ(ReadRealField(line.data(), field, end, withDigits, digits), read) << line;
        if (!expected) continue;
        EXPECT_EQ(read, field + text.size()) << line;
        EXPECT_TRUE(SameBits(value, *expected)) << line;
        EXPECT_TRUE(SameBits(withDigits, *expected)) << line;
        if (text.find_first_of("eE") == std::string::npos) {
          const WrittenDigits written = DigitsOf(text);
          EXPECT_TRUE(digits.known) << line;
          EXPECT_EQ(digits.negative, written.negative) << line;
          EXPECT_EQ(digits.integer, written.integer) << line;
          EXPECT_EQ(digits.fraction, written.fraction) << line;
        }
      }
    }
    const std::size_t count = text.find_first_not_of("-.0") == std::string::npos
                                  ? 0
                                  : std::size_t(std::count_if(text.begin(), text.end(), ::isdigit));
    if (expected && count > 0 && count <= 19 && text.find_first_of("eE+") == std::string::npos) {
      ++plain;
      EXPECT_TRUE(SameBits(*expected, strtold_l(text.c_str(), nullptr, classic))) << text;
    }
  }
  EXPECT_GT(plain, 5000);  // the plain form was really exercised
  freelocale(classic);
}

}  // namespace
}  // namespace ortava::detail
