#include "FieldSplitter.h"

#include <algorithm>
#include <cstdint>

namespace ortava {

namespace {

// The separators are all below 64, so one bit each in a 64-bit mask.
constexpr std::uint64_t kSeparatorMask =
    (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') | (std::uint64_t{1} << ',') |
    (std::uint64_t{1} << ';') | (std::uint64_t{1} << '\0');

bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 64 && ((kSeparatorMask >> byte) & 1) != 0;
}

}  // namespace

void SplitFields(std::string_view line, LineFields& fields, std::size_t limit) {
  limit = std::min(limit, kMaxFields);
  fields.count_ = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (fields.count_ < limit) {
    while (p != end && IsSeparator(*p)) ++p;
    if (p == end) return;
    const char* const begin = p;
    while (p != end && !IsSeparator(*p)) ++p;
    fields.spans_[fields.count_++] = {begin, static_cast<std::size_t>(p - begin)};
  }
}

}  // namespace ortava
