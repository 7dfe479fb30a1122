/*
 * Finds the fields of a line in one pass, classifying each byte through a lookup table and noting
 * each field's start and length. A run of separators counts as one, so "a,,b" gives two fields and
 * no stored field is empty.
 */
#include "FieldSplitter.h"

#include <algorithm>
#include <array>

namespace ortava {

namespace {

constexpr std::array<bool, 256> kIsSeparator = [] {
  std::array<bool, 256> table{};
  for (const unsigned char separator : {' ', '\t', ',', ';', '\0'}) table[separator] = true;
  return table;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
bool IsSeparator(char c) { return kIsSeparator[static_cast<unsigned char>(c)]; }

}  // namespace

void SplitFields(std::string_view line, LineFields& fields, std::size_t limit) {
  // At most kMaxFields spans are written, whatever the caller asks; text after the last wanted
  // field is not looked at.
  limit = std::min(limit, kMaxFields);
  std::size_t count = 0;  // kept here, not in `fields`, so that it can stay in a register
  const char* p = line.data();
  const char* const end = p + line.size();
  while (count < limit) {
    while (p != end && IsSeparator(*p)) ++p;
    if (p == end) break;
    const char* const begin = p;
    while (p != end && !IsSeparator(*p)) ++p;
    fields.spans_[count++] = {begin, static_cast<std::size_t>(p - begin)};
  }
  fields.count_ = count;
}

}  // namespace ortava
