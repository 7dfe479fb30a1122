#include "OutputFields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "DecimalRounding.h"

namespace ortava {
namespace {

using fields::DecimalDigits;

constexpr int kScientificFixedCharacters = 8;  // sign, ".", "E", exponent sign, four exponent digits
constexpr int kExponentDigits = 4;

// Blanks before a field of `length` bytes in `width`; returns where the field
// goes. A short run is written as 16 blanks in one store, the rest of which
// the field overwrites.
char* BlanksBefore(char* at, std::size_t length, int width) {
  if (width <= 0 || length >= std::size_t(width)) return at;
  const std::size_t blanks = std::size_t(width) - length;
  if (blanks <= 16) {
    std::memset(at, ' ', 16);
  } else {
    std::memset(at, ' ', blanks);
  }
  return at + blanks;
}

// Copies a short text of a scratch buffer with one fixed-size copy, which
// needs no call; `begin` must have 32 readable bytes and `at` room for them.
char* CopyShort(char* at, const char* begin, std::size_t length) {
  if (length <= 32) {
    std::memcpy(at, begin, 32);
  } else {
    std::memcpy(at, begin, length);
  }
  return at + length;
}

// Result text of a field, in a scratch buffer with 32 bytes after its end.
struct ScratchText {
  char bytes[64 + 32];
  char* const end = bytes + 64;
};

// Appends a field written by `write` at a pointer with `room` bytes.
template <class Write>
void AppendField(std::string& out, std::size_t room, Write write) {
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const end = write(out.data() + start);
  out.resize(std::size_t(end - out.data()));
}

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the lowest `count` digits of `rest` backwards so that they end at
// `end`, two at a time, and drops them from `rest`; returns where they begin.
char* WriteDigitsBackwards(char* end, std::uint64_t& rest, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (rest % 100)], 2);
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

  char digits[24];
  char* digits_end = std::to_chars(digits, digits + sizeof digits, rounded.digits).ptr;
  if (digits_end - digits > significant) {  // carried into a new digit: 9.99…→10.0…
    --digits_end;
    ++exponent;
  }
  char text[32];
  char* c = text;
  *c++ = negative ? '-' : ' ';
  *c++ = digits[0];
  *c++ = '.';
  c = std::copy(digits + 1, digits_end, c);
  *c++ = 'E';
  *c++ = '+';  // the form starts at 2^120, so the exponent is at least 36
  for (int place = kExponentDigits - 1; place >= 0; --place) {
    c[place] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  }
  c += kExponentDigits;
  return WriteText(at, std::string_view(text, c - text), width);
}

}  // namespace

char* WriteText(char* at, std::string_view text, int width) {
  at = BlanksBefore(at, text.size(), width);
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* WriteInteger(char* at, std::int32_t value, int width) {
  ScratchText text;
  const bool negative = value < 0;
  std::uint64_t rest = negative ? 0u - std::uint64_t(std::int64_t{value}) : std::uint64_t(value);
  char* begin = text.end;
  while (rest >= 100) begin = WriteDigitsBackwards(begin, rest, 2);
  begin = WriteDigitsBackwards(begin, rest, rest >= 10 ? 2 : 1);
  if (negative) *--begin = '-';
  const auto length = std::size_t(text.end - begin);
  return CopyShort(BlanksBefore(at, length, width), begin, length);
}

char* WriteFixed(char* at, long double value, int width, int decimals) {
  decimals = std::max(decimals, 0);
  const fields::StoredReal stored = fields::ReadStoredReal(value);
  if (stored.IsNaN()) return WriteText(at, "NAN", width);
  if (!stored.IsFinite()) return WriteText(at, stored.negative ? "-INF" : "INF", width);
  if (!stored.BelowIntegerRoundingLimit())
    return WriteScientific(at, stored.negative, std::fabs(value), width);

  const DecimalDigits kept = fields::RoundHalfUp(fields::RoundToKeptDigits(stored), decimals);
  ScratchText text;
  const char* const begin = WriteFixedBackwards(text.end, stored.negative, kept);
  const auto missingZeros = static_cast<std::size_t>(decimals - std::max(kept.decimals, 0));
  const auto length = static_cast<std::size_t>(text.end - begin);
  at = CopyShort(BlanksBefore(at, length + missingZeros, width), begin, length);
  if (missingZeros > 0) std::memset(at, '0', missingZeros);
  return at + missingZeros;
}

void FormatText(std::string& out, std::string_view text, int width) {
  AppendField(out, std::max(std::size_t(std::max(width, 0)), text.size()),
              [&](char* at) { return WriteText(at, text, width); });
}

void FormatInteger(std::string& out, std::int32_t value, int width) {
  AppendField(out, FieldRoom(width), [&](char* at) { return WriteInteger(at, value, width); });
}

void FormatFixed(std::string& out, long double value, int width, int decimals) {
  AppendField(out, FieldRoom(width, decimals),
              [&](char* at) { return WriteFixed(at, value, width, decimals); });
}

}  // namespace ortava
