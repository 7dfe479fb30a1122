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

// The end of the field when it is plain; nullptr otherwise, for the grammar
// to read it in full.
[[gnu::always_inline]] inline const char* ReadPlainReal(const char* p, const char* end, PlainReal& real) {
  real.negative = p != end && *p == '-';
  if (real.negative) ++p;
  real.integer = p;
  std::uint64_t significand = 0;  // wraps only past 19 digits, which are refused
  for (; p != end && IsDigit(*p); ++p) significand = significand * 10 + unsigned(*p - '0');
  real.integerEnd = p;
  real.fraction = p;
  std::size_t digits = std::size_t(p - real.integer);
  if (p != end && *p == '.') {
    real.fraction = ++p;
    for (; p != end && IsDigit(*p); ++p) significand = significand * 10 + unsigned(*p - '0');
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

std::string_view WithoutLeadingZeros(std::string_view integer) {
  integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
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
