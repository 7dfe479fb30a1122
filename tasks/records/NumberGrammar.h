// The two number grammars of the input files, written once for a whole text
// (NumberParsing.h) and for a field read in place in its line (FieldNumbers.h).
// Internal to the record reading. Read gives a number's value and whether its
// text follows the grammar; Scan gives only the digits and exponent as written,
// for the decimal conversions.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ExtendedPrecision.h"
#include "tasks/records/DecimalConversion.h"
#include "tasks/records/FieldSplitter.h"

namespace ortava::detail {

inline constexpr int kExponentStop = 500;  // no exponent digit is taken once this is reached

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Where a number's text ends: at the end of the text given (a field on its
// own), or, read in place in its line, also at the separator after its field.
// A digit, a sign, a point or a letter is never a separator, so the grammar
// reads the same either way.
struct AtEndOfText {
  static bool At(const char* p, const char* end) { return p == end; }
};
struct AtEndOfField {
  static bool At(const char* p, const char* end) { return p == end || IsFieldSeparator(*p); }
};

inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each step below reads from `p` up to `end`, taking bytes only when they match.
// A blank is a separator: inside a line it ends the field and is not taken.
template <class End>
void SkipBlanks(const char*& p, const char* end) {
  while (!End::At(p, end) && *p == ' ') ++p;
}

// Takes "+" or "-" if present; true for "-".
inline bool TakeSign(const char*& p, const char* end) {
  if (p == end || (*p != '+' && *p != '-')) return false;
  return *p++ == '-';
}

// Takes digits and gathers them into the significand of `decimal`. Leading
// zeros are not counted; every digit from the first non-zero one on is, also
// when the significand, which may wrap past 19 digits, passes through zero
// (as it does after the 20 digits of a multiple of 2^64). The leading zeros
// are stepped over first, so that the digits are counted by where they end.
// Locals keep the loop in registers.
inline std::string_view TakeDigits(const char*& p, const char* end, WrittenDecimal& decimal) {
  const char* const begin = p;
  if (decimal.significantDigits == 0) {
    while (p != end && *p == '0') ++p;
  }
  const char* const counted = p;
  std::uint64_t significand = decimal.significand;
  for (; p != end && IsDigit(*p); ++p) significand = significand * 10 + static_cast<unsigned>(*p - '0');
  decimal.significand = significand;
  decimal.significantDigits += static_cast<std::size_t>(p - counted);
  return {begin, static_cast<std::size_t>(p - begin)};
}

// "$", "x", "X", "0x" or "0X".
inline bool TakeHexPrefix(const char*& p, const char* end) {
  if (p == end) return false;
  if (*p == '$' || *p == 'x' || *p == 'X') {
    ++p;
    return true;
  }
  if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    return true;
  }
  return false;
}

template <class End>
bool ReadHexadecimal(const char*& p, const char* end, bool negative, std::int32_t& value) {
  if (End::At(p, end)) return false;
  std::uint64_t pattern = 0;
  for (; !End::At(p, end); ++p) {
    const int digit = HexDigitValue(*p);
    if (digit < 0) return false;
    pattern = pattern * 16 + static_cast<std::uint64_t>(digit);
    if (pattern > 0xFFFFFFFFu) return false;
  }
  // A 32-bit pattern; "-" negates it in two's complement.
  std::uint32_t bits = static_cast<std::uint32_t>(pattern);
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return true;
}

template <class End>
bool ReadDecimal(const char*& p, const char* end, bool negative, std::int32_t& value) {
  constexpr std::int64_t kLargestMagnitude = 2147483648;  // of -2147483648
  const char* const digits = p;
  std::int64_t magnitude = 0;
  for (; p != end && IsDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kLargestMagnitude) return false;
  }
  if (p == digits || !End::At(p, end)) return false;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

// The grammar of whole numbers from `p`, which is left at the end of the text.
// The steps run on a local copy of `p`, which stays in a register: `p` itself
// might be among the bytes read, for all the compiler knows, and would be
// stored at every step.
template <class End>
bool ReadWhole(const char*& p, const char* end, std::int32_t& value) {
  const char* at = p;
  SkipBlanks<End>(at, end);
  const bool negative = TakeSign(at, end);
  const bool read = TakeHexPrefix(at, end) ? ReadHexadecimal<End>(at, end, negative, value)
                                           : ReadDecimal<End>(at, end, negative, value);
  p = at;
  return read;
}

// On a local copy of `p`, as ReadWhole; inlined, so that the decimal's parts
// can stay in registers too.
template <class End>
[[gnu::always_inline]] inline bool ScanReal(const char*& p, const char* end, WrittenDecimal& decimal) {
  const char* at = p;
  SkipBlanks<End>(at, end);
  decimal.negative = TakeSign(at, end);
  decimal.integerDigits = TakeDigits(at, end, decimal);
  bool hasPoint = false;
  if (at != end && *at == '.') {
    hasPoint = true;
    ++at;
    decimal.fractionDigits = TakeDigits(at, end, decimal);
  }
  if (decimal.integerDigits.empty() && !hasPoint) {
    p = at;
    return false;
  }
  if (at != end && (*at == 'e' || *at == 'E')) {
    ++at;
    const bool negativeExponent = TakeSign(at, end);
    std::int32_t exponent = 0;
    while (exponent < kExponentStop && at != end && IsDigit(*at)) exponent = exponent * 10 + (*at++ - '0');
    decimal.exponent = negativeExponent ? -exponent : exponent;
  }
  SkipBlanks<End>(at, end);
  p = at;
  return End::At(at, end);  // not so with a digit left over at the exponent stop
}

// The value of a decimal that ScanReal accepted; false when it overflows.
inline bool Convert(const WrittenDecimal& decimal, long double& value) {
  return ConvertByExactScaling(decimal, value) || ConvertByLibrary(decimal, value);
}

template <class End>
bool ReadReal(const char*& p, const char* end, long double& value) {
  WrittenDecimal decimal;
  return ScanReal<End>(p, end, decimal) && Convert(decimal, value);
}

// The grammar of real numbers alone over a whole text: on success fills
// `decimal`, which must come in as default-constructed.
inline bool ScanRealNumber(std::string_view text, WrittenDecimal& decimal) {
  const char* p = text.data();
  return ScanReal<AtEndOfText>(p, p + text.size(), decimal);
}

}  // namespace ortava::detail
