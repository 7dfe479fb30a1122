#include "tasks/records/ByteKinds.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ortava {
namespace {

__m128i Load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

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
    take(LoadShortText(bytes, size));
  } else {
    for (std::size_t at = 0; at + 16 < size; at += 16) take(Load16(bytes + at));
    take(Load16(bytes + size - 16));  // the last sixteen, overlapping the bytes before them
  }
  return {_mm_movemask_epi8(all) != 0, _mm_movemask_epi8(commas) != 0};
}

}  // namespace ortava
