// The numbers of a line's fields, read in place, for the record parser: it
// reads a line in one pass and seven numbers a line, and so takes a plain
// answer rather than building and unpacking an optional for each.
// Internal to the record reading; the grammars are those of NumberGrammar.h.
#pragma once

#include <cstdint>

#include "core/ExtendedPrecision.h"
#include "tasks/records/CoordinateRecord.h"
#include "tasks/records/NumberGrammar.h"

namespace ortava::detail {

// `p` is at the first byte of a field, whose text ends at the next separator
// or at `end`. On success `value` is set and the answer is that end; on
// failure the answer is nullptr and `value` is left. The position goes in and
// out by value, so that the parser keeps it in a register.
const char* ReadWholeField(const char* p, const char* end, std::int32_t& value);
// For a real field the line's bytes from `begin` (at or before `p`) may be
// read too: a short field at the line's end is then read with the seven
// bytes before it.
const char* ReadRealField(const char* begin, const char* p, const char* end, long double& value);
// The same, and `digits` receives the field's digits as written.
const char* ReadRealField(const char* begin, const char* p, const char* end, long double& value,
                          WrittenDigits& digits);

// The whole number of a field with the grammar in full; ReadWholeField calls
// it for any field but one or two plain digits.
const char* ReadWholeFieldInFull(const char* p, const char* end, std::int32_t& value);

// One or two plain digits, as the degrees and minutes of nearly every line
// are, give the grammar's value at once, without a call.
inline const char* ReadWholeField(const char* p, const char* end, std::int32_t& value) {
  if (p != end && IsDigit(p[0])) {
    if (AtEndOfField::At(p + 1, end)) {
      value = p[0] - '0';
      return p + 1;
    }
    if (IsDigit(p[1]) && AtEndOfField::At(p + 2, end)) {
      value = (p[0] - '0') * 10 + (p[1] - '0');
      return p + 2;
    }
  }
  return ReadWholeFieldInFull(p, end, value);
}

}  // namespace ortava::detail
