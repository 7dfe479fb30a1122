/*
 * Runs the shared grammars over a whole text, so that anything left over, as in "12x", gives
 * nullopt.
 */
#include "tasks/records/NumberParsing.h"

#include "tasks/records/NumberGrammar.h"

namespace ortava {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  const char* p = text.data();
  // Starts unset and is read only after a successful ReadWhole.
  std::int32_t value;
  if (!detail::ReadWhole<detail::AtEndOfText>(p, p + text.size(), value)) return std::nullopt;
  return value;
}

std::optional<long double> ParseRealNumber(std::string_view text) {
  const char* p = text.data();
  long double value;
  if (!detail::ReadReal<detail::AtEndOfText>(p, p + text.size(), value)) return std::nullopt;
  return value;
}

}  // namespace ortava
