// The fields of OutputFields.h written straight into memory, for a whole
// result line made in one piece. Each writes at `at`, which must have the room
// that the writer's Room function gives, and returns the end of what it wrote.
//
// Internal to the output fields, and to the writers that make a whole row of
// a table the same way (batch/outputs).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ExtendedPrecision.h"
#include "core/double/DecidedDigits.h"
#include "tasks/fields/DecimalRounding.h"
#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/ShortCopy.h"

namespace ortava::fields {

// "00", "01", … "99" one after another: two digits written by one copy.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The length of a field of `length` bytes in `width`.
constexpr std::size_t Widened(std::size_t length, int width) {
  return std::max(length, static_cast<std::size_t>(std::max(width, 0)));
}

// Blanks go in runs of this many, whatever fewer a field needs (the rest is
// written over or cut off), so every field's room is at least that.
inline constexpr std::size_t kBlankRun = 16;
constexpr std::size_t FieldRoom(std::size_t length, int width) {
  return std::max(Widened(length, width), kBlankRun);
}

inline constexpr std::size_t kIntegerCharacters = 11;  // "-2147483648"
// The sign, the 37 integer digits of a magnitude below 2^120 and the point;
// the scientific form and the names of non-numbers are shorter.
inline constexpr std::size_t kFixedCharactersBesideDecimals = 39;

constexpr std::size_t TextRoom(std::string_view text, int width) { return FieldRoom(text.size(), width); }
constexpr std::size_t IntegerRoom(int width) { return FieldRoom(kIntegerCharacters, width); }
constexpr std::size_t FixedRoom(int width, int decimals) {
  return FieldRoom(kFixedCharactersBesideDecimals + static_cast<std::size_t>(std::max(decimals, 0)), width);
}

char* WriteText(char* at, std::string_view text, int width);
char* WriteInteger(char* at, std::int32_t value, int width);
// The value by reference: its bytes are read where they lie, with no x87
// copy on the way.
char* WriteFixed(char* at, const long double& value, int width, int decimals);
// The field of WriteFixed from its rounded digits: `kept` with at most
// `decimals` decimals, zeros added up to them.
char* WriteFixedDigits(char* at, bool negative, DecimalDigits kept, int width, int decimals);
// The field of WriteFixed for a value whose digits the double computation
// decided (the exact value prints them); the room of FixedRoom.
char* WriteDecided(char* at, const DecidedDigits& value, int width, int decimals);
// What WriteFixed writes for the value of `digits`, written from the digits
// themselves, when their value is sure to print back as them: no exponent, at
// most `decimals` decimals and at most 18 digits with the decimals padded
// (the first rounding then keeps every digit, and the second cuts only zeros).
// Has the room of FixedRoom; nullptr, writing nothing, for other digits.
char* WriteFixedFromDigits(char* at, const WrittenDigits& digits, int width, int decimals);

// A text without a width.
[[gnu::always_inline]] inline char* WriteBytes(char* at, std::string_view text) {
  CopyShort(at, text.data(), text.size());
  return at + text.size();
}

// Appends to `out` what `write` writes at most `room` bytes of.
template <class Write>
void AppendWritten(std::string& out, std::size_t room, Write write) {
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const begin = out.data();
  // Cut back by erase, whose cut to the end is inline; resize is a call.
  out.erase(static_cast<std::size_t>(write(begin + start) - begin));
}

}  // namespace ortava::fields
