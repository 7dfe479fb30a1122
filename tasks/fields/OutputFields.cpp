#include "tasks/fields/OutputFields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "tasks/fields/DecimalRounding.h"
#include "tasks/fields/FieldWriters.h"

namespace ortava {
namespace {

using fields::DecimalDigits;

constexpr int kScientificFixedCharacters = 8;  // sign, ".", "E", exponent sign, four exponent digits
constexpr int kExponentDigits = 4;

// Blanks in front of a text of `length` bytes, up to the width.
char* WriteBlanksBefore(char* at, std::size_t length, int width) {
  const std::size_t blanks = fields::Widened(length, width) - length;
  if (blanks <= fields::kBlankRun) {
    std::memset(at, ' ', fields::kBlankRun);  // a fixed length takes no call
  } else {
    std::memset(at, ' ', blanks);
  }
  return at + blanks;
}

// Writes the lowest `count` digits of `rest` backwards so that they end at
// `end`, and drops them from `rest`; returns where they begin. Four digits
// are split off at a time, so that the two pairs of each do not wait on each
// other.
[[gnu::always_inline]] inline char* WriteDigitsBackwards(char* end, std::uint64_t& rest, int count) {
  for (; count >= 4; count -= 4) {
    const auto four = static_cast<std::uint32_t>(rest % 10000);
    rest /= 10000;
    end -= 4;
    std::memcpy(end, &fields::kDigitPairs[2 * (four / 100)], 2);
    std::memcpy(end + 2, &fields::kDigitPairs[2 * (four % 100)], 2);
  }
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &fields::kDigitPairs[2 * (rest % 100)], 2);
    rest /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return end;
}

// Sign, integer part, "." and the kept decimals of `value`, written backwards
// so that they end at `end`; returns where the text begins.
char* WriteFixedBackwards(char* end, bool negative, DecimalDigits value) {
  std::uint64_t rest = value.digits;
  char* begin = WriteDigitsBackwards(end, rest, std::max(value.decimals, 0));
  *--begin = '.';
  for (int i = value.decimals; i < 0; ++i) *--begin = '0';
  while (rest >= 100) begin = WriteDigitsBackwards(begin, rest, 2);
  begin = WriteDigitsBackwards(begin, rest, rest >= 10 ? 2 : 1);
  if (negative) *--begin = '-';
  return begin;
}

// "-d.dddE+xxxx" or " d.dddE+xxxx" with `significant` digits.
char* WriteScientific(char* at, bool negative, long double magnitude, int width) {
  const int significant = std::clamp(width - kScientificFixedCharacters, 2, fields::kKeptSignificantDigits);
  const DecimalDigits kept = fields::RoundToKeptDigitsByLibrary(magnitude);
  int exponent = fields::kKeptSignificantDigits - 1 - kept.decimals;
  const DecimalDigits rounded =
      fields::RoundHalfUp(kept, kept.decimals - (fields::kKeptSignificantDigits - significant));

  char digits[24] = {};  // zeroed: GCC cannot see that to_chars writes a digit at least
  char* digitsEnd = std::to_chars(digits, digits + sizeof digits, rounded.digits).ptr;
  if (digitsEnd - digits > significant) {  // carried into a new digit: 9.99…→10.0…
    --digitsEnd;
    ++exponent;
  }
  char text[32];
  char* c = text;
  *c++ = negative ? '-' : ' ';
  *c++ = digits[0];
  *c++ = '.';
  c = std::copy(digits + 1, digitsEnd, c);
  *c++ = 'E';
  *c++ = '+';  // the form starts at 2^120, so the exponent is at least 36
  for (int place = kExponentDigits - 1; place >= 0; --place) {
    c[place] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  }
  c += kExponentDigits;
  return fields::WriteText(at, std::string_view(text, c), width);
}

}  // namespace

namespace fields {

char* WriteText(char* at, std::string_view text, int width) {
  return WriteBytes(WriteBlanksBefore(at, text.size(), width), text);
}

char* WriteInteger(char* at, std::int32_t value, int width) {
  if (value >= 0 && value < 100 && width == 2) {  // the degrees and minutes of nearly every line
    std::memcpy(at, &fields::kDigitPairs[2 * static_cast<std::size_t>(value)], 2);
    if (value < 10) at[0] = ' ';
    return at + 2;
  }
  char text[kIntegerCharacters];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  // The bound, never reached, lets the compiler see that the copy stays
  // within `text` (it warned of a longer one otherwise).
  const auto length = std::min(static_cast<std::size_t>(end - text), sizeof text);
  return WriteText(at, std::string_view(text, length), width);
}

char* WriteFixed(char* at, const long double& value, int width, int decimals) {
  decimals = std::max(decimals, 0);
  const StoredReal stored = ReadStoredReal(value);
  if (stored.IsNaN()) return WriteText(at, "NAN", width);
  if (!stored.IsFinite()) return WriteText(at, stored.negative ? "-INF" : "INF", width);
  if (!stored.BelowIntegerRoundingLimit())
    return WriteScientific(at, stored.negative, std::fabs(value), width);

  DecimalDigits kept;
  if (!RoundToDecimalsDirectly(stored, decimals, kept))
    kept = RoundHalfUp(RoundToKeptDigits(stored), decimals);
  return WriteFixedDigits(at, stored.negative, kept, width, decimals);
}

char* WriteFixedDigits(char* at, bool negative, DecimalDigits kept, int width, int decimals) {
  // Written backwards from the end of its text, so its length comes first.
  const int writtenDecimals = std::max(kept.decimals, 0);
  const int digits = kept.digits == 0 ? 1 : 1 + DecimalExponentOf(kept.digits);
  const auto length =
      static_cast<std::size_t>(negative + std::max(digits - kept.decimals, 1) + 1 + writtenDecimals);
  const auto missingZeros = static_cast<std::size_t>(decimals - writtenDecimals);
  at = WriteBlanksBefore(at, length + missingZeros, width) + length;
  WriteFixedBackwards(at, negative, kept);
  if (missingZeros == 0) return at;
  std::memset(at, '0', missingZeros);
  return at + missingZeros;
}

char* WriteDecided(char* at, const DecidedDigits& value, int width, int decimals) {
  // WriteFixedDigits's field when the digits have just the decimals, with
  // nothing left to pad: written at once, as nearly every value is.
  decimals = std::max(decimals, 0);
  std::uint64_t rest = value.digits;
  const int digits = rest == 0 ? 1 : 1 + DecimalExponentOf(rest);
  const int integer = std::max(digits - decimals, 1);
  const std::size_t length = std::size_t{value.negative} + static_cast<std::size_t>(integer) + 1 +
                             static_cast<std::size_t>(decimals);
  char* const end = WriteBlanksBefore(at, length, width) + length;
  char* begin = WriteDigitsBackwards(end, rest, decimals);
  *--begin = '.';
  begin = WriteDigitsBackwards(begin, rest, integer);
  if (value.negative) begin[-1] = '-';
  return end;
}

char* WriteFixedFromDigits(char* at, const WrittenDigits& digits, int width, int decimals) {
  const std::size_t integer = std::max<std::size_t>(digits.integer.size(), 1);
  const std::size_t fraction = digits.fraction.size();
  if (!digits.known || decimals < 0 || fraction > static_cast<std::size_t>(decimals) ||
      integer + static_cast<std::size_t>(decimals) > static_cast<std::size_t>(kKeptSignificantDigits)) {
    return nullptr;
  }
  const std::size_t length = std::size_t{digits.negative} + integer + 1 + static_cast<std::size_t>(decimals);
  at = WriteBlanksBefore(at, length, width);
  if (digits.negative) *at++ = '-';
  // Digits, point and decimals as they lie in the line, as a rule, go in one copy.
  const char* const integerEnd = digits.integer.data() + digits.integer.size();
  if (!digits.integer.empty() && digits.fraction.data() == integerEnd + 1 && *integerEnd == '.') {
    at = WriteBytes(at, std::string_view(digits.integer.data(), digits.integer.size() + 1 + fraction));
  } else {
    at = digits.integer.empty() ? WriteBytes(at, "0") : WriteBytes(at, digits.integer);
    *at++ = '.';
    at = WriteBytes(at, digits.fraction);
  }
  // Fewer than 18 zeros: copied from a run of them, which takes no call.
  constexpr std::string_view kZeros = "000000000000000000";
  return WriteBytes(at, kZeros.substr(0, static_cast<std::size_t>(decimals) - fraction));
}

}  // namespace fields

void FormatText(std::string& out, std::string_view text, int width) {
  fields::AppendWritten(out, fields::TextRoom(text, width),
                        [&](char* at) { return fields::WriteText(at, text, width); });
}

void FormatInteger(std::string& out, std::int32_t value, int width) {
  fields::AppendWritten(out, fields::IntegerRoom(width),
                        [&](char* at) { return fields::WriteInteger(at, value, width); });
}

double FixedAsDouble(long double value, int decimals) {
  decimals = std::max(decimals, 0);
  const fields::StoredReal stored = fields::ReadStoredReal(value);
  if (stored.IsFinite() && stored.BelowIntegerRoundingLimit()) {
    fields::DecimalDigits kept;
    if (!fields::RoundToDecimalsDirectly(stored, decimals, kept))
      kept = fields::RoundHalfUp(fields::RoundToKeptDigits(stored), decimals);
    // Both exact in a double: their quotient is correctly rounded.
    constexpr std::uint64_t kExactInDouble = std::uint64_t(1) << 53;
    if (kept.digits < kExactInDouble && kept.decimals >= 0 &&
        std::size_t(kept.decimals) < fields::kWholePowersOfTen.size()) {
      const double magnitude =
          double(kept.digits) / double(fields::kWholePowersOfTen[std::size_t(kept.decimals)]);
      return stored.negative ? -magnitude : magnitude;
    }
  }
  std::string text;
  FormatFixed(text, value, 0, decimals);
  double parsed = 0;
  const char* begin = text.data() + text.find_first_not_of(' ');
  std::from_chars(begin, text.data() + text.size(), parsed);
  return parsed;
}

double DecidedAsDouble(const DecidedDigits& value, int decimals) {
  // Both exact in a double (a decided value lies below 1e9): their quotient
  // is correctly rounded, as FixedAsDouble's of the same digits.
  const double magnitude =
      double(value.digits) / double(fields::kWholePowersOfTen[std::size_t(std::max(decimals, 0))]);
  return value.negative ? -magnitude : magnitude;
}

void FormatFixed(std::string& out, long double value, int width, int decimals) {
  fields::AppendWritten(out, fields::FixedRoom(width, decimals),
                        [&](char* at) { return fields::WriteFixed(at, value, width, decimals); });
}

}  // namespace ortava
