/*
 * Runs the shared number grammar over one field in place, turning success into the advanced
 * position and failure into nullptr.
 */
#include "tasks/records/FieldNumbers.h"

#include <algorithm>
#include <string_view>

#include "tasks/records/NumberGrammar.h"

namespace ortava::detail {

const char* ReadWholeFieldInFull(const char* p, const char* end, std::int32_t& value) {
  return ReadWhole<AtEndOfField>(p, end, value) ? p : nullptr;
}

const char* ReadRealField(const char* p, const char* end, long double& value) {
  return ReadReal<AtEndOfField>(p, end, value) ? p : nullptr;
}

const char* ReadRealField(const char* p, const char* end, long double& value, WrittenDigits& digits) {
  WrittenDecimal decimal;
  if (!ScanReal<AtEndOfField>(p, end, decimal) || !Convert(decimal, value)) return nullptr;
  std::string_view integer = decimal.integerDigits;
  // For "000" or no digits the search gives npos, which min caps at the length, leaving an empty
  // view; "007" leaves "7".
  integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
  // An exponent written as zero shifts nothing, so the digits still count as known.
  digits = {decimal.exponent == 0, decimal.negative, integer, decimal.fractionDigits};
  return p;
}

}  // namespace ortava::detail
