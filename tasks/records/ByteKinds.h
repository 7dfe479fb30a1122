// Which kinds of bytes a line holds that its checks ask about, found in one
// pass over it: nearly every line holds neither, and is then done with.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ortava {

// The bytes of a text shorter than 16 bytes, some of them twice, in one
// vector whose other bytes are zero: reads that overlap as needed cover the
// text without a loop and touch no byte beyond it.
inline __m128i LoadShortText(const char* text, std::size_t size) {
  std::uint64_t first = 0, last = 0;
  if (size >= 8) {
    std::memcpy(&first, text, 8);
    std::memcpy(&last, text + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, text, 4);
    std::memcpy(&tail, text + size - 4, 4);
    first = head;
    last = tail;
  } else if (size > 0) {
    first = std::uint64_t(static_cast<unsigned char>(text[0])) |
            std::uint64_t(static_cast<unsigned char>(text[size / 2])) << 8 |
            std::uint64_t(static_cast<unsigned char>(text[size - 1])) << 16;
  }
  return _mm_set_epi64x(std::int64_t(last), std::int64_t(first));
}

// The lanes of LoadShortText's vector for `size` bytes that hold them, as a
// mask of _mm_movemask_epi8's bits.
constexpr int ShortTextLanes(std::size_t size) {
  return size >= 8 ? 0xFFFF : size >= 4 ? 0x0F0F : size > 0 ? 0x7 : 0;
}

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
