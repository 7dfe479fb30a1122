// Right-aligned fixed-width fields of the result files. Each appends to `out`;
// none fails and none ever cuts a field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ExtendedPrecision.h"
#include "core/double/DecidedDigits.h"

namespace ortava {

inline constexpr std::string_view kLineEnd = "\r\n";

void FormatText(std::string& out, std::string_view text, int width);
void FormatInteger(std::string& out, std::int32_t value, int width);
void FormatFixed(std::string& out, long double value, int width, int decimals);

// The double nearest to the number that FormatFixed writes with `decimals`,
// for a file that holds numbers as numbers; infinite or NaN as the text is.
double FixedAsDouble(long double value, int decimals);
// The same for a value whose digits the double computation decided.
double DecidedAsDouble(const DecidedDigits& value, int decimals);

}  // namespace ortava
