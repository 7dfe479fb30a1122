// Reading the size field: a decimal integer with optional leading blanks and
// sign, and nothing after the digits.
#pragma once

#include <optional>

#include <QString>

namespace ortava::ui {

// nullopt for anything else, also for a number outside the 32-bit range.
std::optional<int> ParseDecimalInteger(const QString& text);

}  // namespace ortava::ui
