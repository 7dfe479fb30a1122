// Splitting an input line into fields: maximal runs of bytes that are none of
// the separators space, tab, comma, semicolon and NUL.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ortava {

inline constexpr std::size_t kMaxFields = 500;

namespace detail {
inline constexpr std::array<bool, 256> kIsFieldSeparator = [] {
  std::array<bool, 256> table{};
  for (const char separator : {' ', '\t', ',', ';', '\0'})
    table[static_cast<unsigned char>(separator)] = true;
  return table;
}();
}  // namespace detail

inline bool IsFieldSeparator(char c) { return detail::kIsFieldSeparator[static_cast<unsigned char>(c)]; }

// Steps over the separators at `p`, and over the field at `p`. The loops run
// on a copy of `p`, which stays in a register: `p` itself might be among the
// bytes read, for all the compiler knows, and would be stored at every step.
inline void SkipSeparators(const char*& p, const char* end) {
  const char* at = p;
  while (at != end && IsFieldSeparator(*at)) ++at;
  p = at;
}
inline void SkipField(const char*& p, const char* end) {
  const char* at = p;
  while (at != end && !IsFieldSeparator(*at)) ++at;
  p = at;
}

class LineFields;

// Fills `fields` with the fields of `line`; those past `limit` (at most
// kMaxFields) are ignored, so a caller that needs only the first few fields
// can stop there.
void SplitFields(std::string_view line, LineFields& fields, std::size_t limit = kMaxFields);

// The fields of one line, as views into it; valid while the line is.
class LineFields {
 public:
  // How many fields were kept: all of the line's, or the limit if it has more.
  std::size_t count() const { return count_; }
  // Field `number`, counted from 1; empty beyond the count.
  std::string_view Field(std::size_t number) const {
    if (number == 0 || number > count_ || number > kMaxFields) return {};
    const Span& span = spans_[number - 1];
    return {span.begin, span.size};
  }

 private:
  friend void SplitFields(std::string_view line, LineFields& fields, std::size_t limit);
  // Trivial, so that a LineFields on the stack costs nothing until filled.
  struct Span {
    const char* begin;
    std::size_t size;
  };
  std::size_t count_ = 0;
  Span spans_[kMaxFields];
};

}  // namespace ortava
