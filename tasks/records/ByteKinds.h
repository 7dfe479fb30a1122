// Which kinds of bytes a line holds that its checks ask about, found in one
// pass over it: nearly every line holds neither, and is then done with.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <string_view>

namespace ortava {

struct ByteKinds {
  bool beyondAscii = false;  // a byte from 0x80 on
  bool comma = false;
  bool operator==(const ByteKinds&) const = default;
};

// The kinds of the bytes of `text`, sixteen bytes at a time.
ByteKinds FindByteKinds(std::string_view text);

namespace detail {
bool ShortTextHoldsNeither(std::string_view text, bool commasCount);  // of fewer than 16 bytes
}  // namespace detail

// Whether `text` holds neither kind (a byte beyond ASCII alone when
// `commasCount` is false), as FindByteKinds tells but in fewer steps: a
// comma's byte gets its high bit set, and one test of the high bits of all
// bytes then tells both.
inline bool HoldsNeitherKind(std::string_view text, bool commasCount = true) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < 16) return detail::ShortTextHoldsNeither(text, commasCount);
  // Marking the bytes 0x80, whose high bit is set already, marks nothing.
  const __m128i commas = _mm_set1_epi8(commasCount ? ',' : '\x80');
  const auto marked = [commas](const char* at) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(sixteen, _mm_cmpeq_epi8(sixteen, commas));
  };
  // The first and the last sixteen bytes, which overlap as needed, and those between.
  __m128i all = _mm_or_si128(marked(bytes), marked(bytes + size - 16));
  for (std::size_t at = 16; at + 16 < size; at += 16) all = _mm_or_si128(all, marked(bytes + at));
  return _mm_movemask_epi8(all) == 0;
}

}  // namespace ortava
