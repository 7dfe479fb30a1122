// The two number grammars of the input files; "." is always the decimal point.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ExtendedPrecision.h"

namespace ortava {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text);
std::optional<long double> ParseRealNumber(std::string_view text);

}  // namespace ortava
