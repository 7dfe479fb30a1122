// The double frame adjustment eight points at a time. This file alone is
// compiled for AVX-512 (with contraction off: no fused multiply-add).
#include <immintrin.h>

#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

// The same operations on eight lanes, but a comparison gives one bit per lane instead of a
// full-width vector, so And and Select work on an 8-bit mask.
struct Avx512 {
  using V = __m512d;
  using M = __mmask8;
  using I = __m256i;
  // Equal to FrameLanes::kCount, so ComputeAll handles a call as a single group.
  static constexpr std::size_t kWidth = 8;
  // Needs an address aligned to 64 bytes, which is why the arrays of FrameLanes are declared
  // alignas(64).
  static V Load(const double* at) { return _mm512_load_pd(at); }
  static void Store(double* at, V value) { _mm512_store_pd(at, value); }
  static V Broadcast(double value) { return _mm512_set1_pd(value); }
  // Zero-masked with every lane kept: GCC 12 warns of the plain form's undefined source.
  static V Sqrt(V x) { return _mm512_maskz_sqrt_pd(0xff, x); }
  static V Abs(V x) { return _mm512_abs_pd(x); }
  static V Max(V a, V b) { return _mm512_maskz_max_pd(0xff, a, b); }
  static V IfNegative(V x, V negative, V otherwise) {
    return Select(Less(x, _mm512_setzero_pd()), negative, otherwise);
  }
  // False for a NaN in either operand, leaving that lane's bit at 0.
  static M Less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M LessOrEqual(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  // The upper four bits of the immediate are zero, so no fraction bits are kept: 2.7 gives 2 and
  // −2.7 gives −2.
  static V Whole(V x) { return _mm512_maskz_roundscale_pd(0xff, x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  // & promotes both masks to int; the cast brings the result back to eight bits.
  static M And(M a, M b) { return static_cast<M>(a & b); }
  // A set bit picks the last operand, so a is passed last.
  static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  static I Truncate(V x) { return _mm512_maskz_cvttpd_epi32(0xff, x); }
  static V ToDouble(I x) { return _mm512_maskz_cvtepi32_pd(0xff, x); }
  static I CellIndex(I row, I column) {
    return _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(kGridColumns)), column);
  }
  static void StoreCells(std::int32_t* at, I cells) {
    // Eight 32-bit cells fill 32 bytes, and the address must be aligned to that.
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), cells);
  }
  static V Gather(const std::int32_t* base, I index) {
    return ToDouble(
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, _mm256_set1_epi32(-1), 4));
  }
};

}  // namespace

void ComputeAvx512(const std::int32_t* values, FrameOption frame, FrameLanes& lanes) {
  ComputeAll<Avx512>(values, frame, lanes);
}

void PrefetchAvx512(const std::int32_t* values, const FrameLanes& lanes) {
  PrefetchAll<Avx512>(values, lanes);
}

}  // namespace ortava::double_kernel
