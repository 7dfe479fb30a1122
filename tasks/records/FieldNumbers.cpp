#include "tasks/records/FieldNumbers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Where the first byte of the eight in `bytes` that is no digit stands, 8
// when all are digits. Below '0' a byte borrows in the subtraction, above
// '9' it reaches 0x80 in the addition (or wraps and then shows in the
// subtraction); bytes after it may take its borrow or carry, but not those
// before, which are digits.
unsigned FirstNonDigit(std::uint64_t bytes) {
  constexpr std::uint64_t kZeros = 0x3030303030303030u, kPastNine = 0x4646464646464646u;
  return unsigned(std::countr_zero(((bytes - kZeros) | (bytes + kPastNine)) & 0x8080808080808080u)) / 8;
}

// The value of the `count` (1 to 7) digit values in the lowest bytes of
// `values`, the first lowest: moved to the highest bytes (the bytes below
// then count as leading zeros) and joined in pairs, fours and the eight, one
// multiplication and shift for all the lanes at once.
std::uint64_t JoinedDigits(std::uint64_t values, unsigned count) {
  std::uint64_t lanes = values << (8 * (8 - count));
  lanes = (lanes * 10 + (lanes >> 8)) & 0x00FF00FF00FF00FFu;
  lanes = (lanes * 100 + (lanes >> 16)) & 0x0000FFFF0000FFFFu;
  return (lanes * 10000 + (lanes >> 32)) & 0xFFFFFFFFu;
}

// A plain field of digits, a point and digits in its first eight bytes, the
// seconds of nearly every line, read from those bytes at once, without a
// branch on where the point and the field's end lie. Needs eight bytes to
// read from `p`, or, at the line's end, eight before `end` from `begin` on;
// nullptr for any field it does not take, which the loop below reads.
[[gnu::always_inline]] inline const char* ReadEightBytePlainReal(const char* begin, const char* p,
                                                                 const char* end, PlainReal& real) {
  std::uint64_t bytes;  // the first byte in the lowest lane
  if (const std::ptrdiff_t left = end - p; left >= 8) {
    std::memcpy(&bytes, p, 8);
  } else if (end - begin >= 8 && left > 0) {
    std::memcpy(&bytes, end - 8, 8);
    bytes >>= 8 * (8 - left);  // zeros past the end, which are no digits
  } else {
    return nullptr;
  }
  const unsigned point = FirstNonDigit(bytes);
  // Read from `bytes`, not from `p`: at the line's end `point` may stand at `end`.
  if (point >= 8 || ((bytes >> (8 * point)) & 0xFF) != std::uint64_t{'.'}) return nullptr;
  bytes += std::uint64_t{'0' - '.'} << (8 * point);  // the point read as a digit, for the search past it
  const unsigned stop = FirstNonDigit(bytes);
  const unsigned digits = stop - 1;
  if (digits == 0 || !AtEndOfField::At(p + stop, end)) return nullptr;
  const std::uint64_t values = bytes - 0x3030303030303030u;  // each byte before `stop` 0 to 9
  const std::uint64_t integer = values & ((std::uint64_t{1} << (8 * point)) - 1);
  const std::uint64_t fraction = values >> (8 * point) >> 8;
  real.negative = false;
  real.integer = p;
  real.integerEnd = p + point;
  real.fraction = p + point + 1;
  real.significand = JoinedDigits(integer | fraction << (8 * point), digits);
  return p + stop;
}

// The end of the field when it is plain; nullptr otherwise, for the grammar
// to read it in full.
[[gnu::always_inline]] inline const char* ReadPlainReal(const char* begin, const char* p, const char* end,
                                                        PlainReal& real) {
  if (const char* fieldEnd = ReadEightBytePlainReal(begin, p, end, real)) return fieldEnd;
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

const char* ReadRealField(const char* begin, const char* p, const char* end, long double& value) {
  PlainReal plain;
  if (const char* fieldEnd = ReadPlainReal(begin, p, end, plain)) [[likely]] {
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

const char* ReadRealField(const char* begin, const char* p, const char* end, long double& value,
                          WrittenDigits& digits) {
  PlainReal plain;
  if (const char* fieldEnd = ReadPlainReal(begin, p, end, plain)) [[likely]] {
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
