#include "tasks/records/ByteKinds.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ortava {
namespace {

__m128i Load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The bytes of a text shorter than 16 bytes, some of them twice, in one
// vector whose other bytes are zero: reads that overlap as needed cover the
// text without a loop and touch no byte beyond it.
__m128i LoadShort(const char* text, std::size_t size) {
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

}  // namespace

bool detail::ShortTextHoldsNeither(std::string_view text, bool commasCount) {
  const ByteKinds kinds = FindByteKinds(text);
  return !kinds.beyondAscii && !(commasCount && kinds.comma);
}

ByteKinds FindByteKinds(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  const __m128i commaBytes = _mm_set1_epi8(',');
  // The high bits of every byte, and a byte of ones for each comma; the
  // zero bytes that fill a short text's vector are neither.
  __m128i all = _mm_setzero_si128(), commas = _mm_setzero_si128();
  const auto take = [&](__m128i sixteen) {
    all = _mm_or_si128(all, sixteen);
    commas = _mm_or_si128(commas, _mm_cmpeq_epi8(sixteen, commaBytes));
  };
  if (size < 16) {
    take(LoadShort(bytes, size));
  } else {
    for (std::size_t at = 0; at + 16 < size; at += 16) take(Load16(bytes + at));
    take(Load16(bytes + size - 16));  // the last sixteen, overlapping the bytes before them
  }
  return {_mm_movemask_epi8(all) != 0, _mm_movemask_epi8(commas) != 0};
}

}  // namespace ortava
