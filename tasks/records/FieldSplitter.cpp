#include "tasks/records/FieldSplitter.h"

#include <algorithm>

namespace ortava {

void SplitFields(std::string_view line, LineFields& fields, std::size_t limit) {
  limit = std::min(limit, kMaxFields);
  std::size_t count = 0;  // kept here, not in `fields`, so that it can stay in a register
  const char* p = line.data();
  const char* const end = p + line.size();
  while (count < limit) {
    SkipSeparators(p, end);
    if (p == end) break;
    const char* const begin = p;
    SkipField(p, end);
    fields.spans_[count++] = {begin, static_cast<std::size_t>(p - begin)};
  }
  fields.count_ = count;
}

}  // namespace ortava
