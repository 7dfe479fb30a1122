// The numbers of a line's fields, read in place, for the record parser: it
// reads a line in one pass and seven numbers a line, and so takes a plain
// answer rather than building and unpacking an optional for each.
// Internal to the record reading; the grammars are those of NumberGrammar.h.
#pragma once

#include <cstdint>

#include "core/ExtendedPrecision.h"
#include "tasks/records/CoordinateRecord.h"

namespace ortava::detail {

// `p` is at the first byte of a field, whose text ends at the next separator
// or at `end`. On success `value` is set and the answer is that end; on
// failure the answer is nullptr and `value` is left. The position goes in and
// out by value, so that the parser keeps it in a register.
const char* ReadWholeField(const char* p, const char* end, std::int32_t& value);
const char* ReadRealField(const char* p, const char* end, long double& value);
// The same, and `digits` receives the field's digits as written.
const char* ReadRealField(const char* p, const char* end, long double& value, WrittenDigits& digits);

}  // namespace ortava::detail
