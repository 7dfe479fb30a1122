// The two number grammars with a plain success flag, for the record parser,
// which reads seven numbers per line and so avoids building and unpacking an
// optional for each. NumberParsing.h gives the same as optionals.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ExtendedPrecision.h"
#include "tasks/records/DecimalConversion.h"

namespace ortava::detail {

// On success set `value` and answer true; on failure leave it and answer false.
bool ReadWholeNumber(std::string_view text, std::int32_t& value);
bool ReadRealNumber(std::string_view text, long double& value);

// The same grammars read in place in a line: `p` is at the first byte of a
// field, whose text ends at the next separator or at `end`; on success `p` is
// left at that end. The record parser reads a line in one pass with these.
bool ReadWholeField(const char*& p, const char* end, std::int32_t& value);
bool ReadRealField(const char*& p, const char* end, long double& value);

// The grammar of real numbers alone: on success fills `decimal`, which must
// come in as default-constructed, for the conversions of DecimalConversion.h.
bool ScanRealNumber(std::string_view text, WrittenDecimal& decimal);

}  // namespace ortava::detail
