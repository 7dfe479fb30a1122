#include "tasks/records/FieldNumbers.h"

#include "tasks/records/NumberGrammar.h"

namespace ortava::detail {

bool ReadWholeField(const char*& p, const char* end, std::int32_t& value) {
  return ReadWhole<AtEndOfField>(p, end, value);
}

bool ReadRealField(const char*& p, const char* end, long double& value) {
  return ReadReal<AtEndOfField>(p, end, value);
}

}  // namespace ortava::detail
