/*
 * Reads blanks, one optional sign and digits in a single pass, giving up at the first character or
 * value that does not fit.
 */
#include "ui/Unit4/DecimalInteger.h"

#include <cstdint>
#include <limits>

namespace ortava::ui {

std::optional<int> ParseDecimalInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Empty text, blanks alone and a lone sign end here.
  if (i == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    // One above the int maximum passes, so that "-2147483648" is accepted; without the minus it
    // fails below.
    if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return int(value);
}

}  // namespace ortava::ui
