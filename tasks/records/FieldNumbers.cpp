#include "tasks/records/FieldNumbers.h"

#include <algorithm>
#include <string_view>

#include "tasks/records/NumberGrammar.h"

namespace ortava::detail {

namespace {

// A real field in the form that nearly every input writes: an optional "-",
// digits, optionally a point and more digits, 1 to 19 digits in all, then the
// field's end. Its digits make a significand below 10^19 and its decimals a
// scale of at most 19, the exact case of the decimal conversion, to which the
// grammar would take it as well.
struct PlainReal {
  bool negative = false;
  const char* integer = nullptr;     // the digits before the point
  const char* integerEnd = nullptr;  // where the point or the field's end is
  const char* fraction = nullptr;    // the decimals; integerEnd without a point
  std::uint64_t significand = 0;
};

// Takes the digits at `p` into `significand`. The digit's value, once
// formed, both ends the loop and goes into the sum, and wraps past 9 for any
// other byte: one subtraction and one comparison a byte.
[[gnu::always_inline]] inline const char* TakePlainDigits(const char* p, const char* end,
                                                          std::uint64_t& significand) {
  std::uint64_t sum = significand;
  for (; p != end; ++p) {
    const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
    if (digit > 9) break;
    sum = sum * 10 + digit;
  }
  significand = sum;
  return p;
}

// The end of the field when it is plain; nullptr otherwise, for the grammar
// to read it in full.
[[gnu::always_inline]] inline const char* ReadPlainReal(const char* p, const char* end, PlainReal& real) {
  real.negative = p != end && *p == '-';
  if (real.negative) ++p;
  real.integer = p;
  std::uint64_t significand = 0;  // wraps only past 19 digits, which are refused
  p = TakePlainDigits(p, end, significand);
  real.integerEnd = p;
  real.fraction = p;
  std::size_t digits = std::size_t(p - real.integer);
  if (p != end && *p == '.') {
    real.fraction = ++p;
    p = TakePlainDigits(p, end, significand);
    digits += std::size_t(p - real.fraction);
  }
  if (!AtEndOfField::At(p, end) || digits == 0 || digits > kMaxExactDigits) return nullptr;
  real.significand = significand;
  return p;
}

long double PlainValue(const PlainReal& real, const char* end) {
  return ScaleExactly(real.significand, -std::int32_t(end - real.fraction), real.negative);
}

}  // namespace

const char* ReadWholeFieldInFull(const char* p, const char* end, std::int32_t& value) {
  return ReadWhole<AtEndOfField>(p, end, value) ? p : nullptr;
}

const char* ReadRealField(const char* p, const char* end, long double& value) {
  PlainReal plain;
  if (const char* fieldEnd = ReadPlainReal(p, end, plain)) [[likely]] {
    value = PlainValue(plain, fieldEnd);
    return fieldEnd;
  }
  return ReadReal<AtEndOfField>(p, end, value) ? p : nullptr;
}

namespace {

// A plain loop: the digits before the point are one or two, as a rule, and
// find_first_not_of compares each with its set of one through a call.
std::string_view WithoutLeadingZeros(std::string_view integer) {
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  return integer;
}

}  // namespace

const char* ReadRealField(const char* p, const char* end, long double& value, WrittenDigits& digits) {
  PlainReal plain;
  if (const char* fieldEnd = ReadPlainReal(p, end, plain)) [[likely]] {
    value = PlainValue(plain, fieldEnd);
    digits = {true,
              plain.negative,
              WithoutLeadingZeros({plain.integer, std::size_t(plain.integerEnd - plain.integer)}),
              {plain.fraction, std::size_t(fieldEnd - plain.fraction)}};
    return fieldEnd;
  }
  WrittenDecimal decimal;
  if (!ScanReal<AtEndOfField>(p, end, decimal) || !Convert(decimal, value)) return nullptr;
  digits = {decimal.exponent == 0, decimal.negative, WithoutLeadingZeros(decimal.integerDigits),
            decimal.fractionDigits};
  return p;
}

}  // namespace ortava::detail
