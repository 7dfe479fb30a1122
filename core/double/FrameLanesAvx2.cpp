// The double frame adjustment four points at a time. This file alone is
// compiled for AVX2 (without FMA: every product and sum rounds on its own).
#include <immintrin.h>

#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

// The operations that the templates of FrameLanesBody.h and WindowRule.h call by name; +, −, × and
// ÷ on V come from the compiler's own vector operators.
struct Avx2 {
  using V = __m256d;
  using M = __m256d;  // all ones or all zeros in each lane
  using I = __m128i;
  static constexpr std::size_t kWidth = 4;
  // The address must be a multiple of 32 bytes: groups start at lanes 0 and 4 of arrays aligned to
  // 64, so at bytes 0 and 32.
  static V Load(const double* at) { return _mm256_load_pd(at); }
  static void Store(double* at, V value) { _mm256_store_pd(at, value); }
  static V Broadcast(double value) { return _mm256_set1_pd(value); }
  static V Sqrt(V x) { return _mm256_sqrt_pd(x); }
  // −0.0 has only the sign bit set, and andnot clears that bit in x.
  static V Abs(V x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static V IfNegative(V x, V negative, V otherwise) {
    return Select(Less(x, _mm256_setzero_pd()), negative, otherwise);
  }
  // An ordered comparison is false for a NaN, which is how InterpolateGroup finds such a lane not
  // inside.
  static M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M LessOrEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static V Whole(V x) { return _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  // The intrinsic takes its second operand where the mask is set, hence b before a.
  static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  // Values must fit 32 bits; InterpolateGroup replaces out-of-range lanes before it truncates.
  static I Truncate(V x) { return _mm256_cvttpd_epi32(x); }
  static V ToDouble(I x) { return _mm256_cvtepi32_pd(x); }
  static I CellIndex(I row, I column) {
    return _mm_add_epi32(_mm_mullo_epi32(row, _mm_set1_epi32(kGridColumns)), column);
  }
  static void StoreCells(std::int32_t* at, I cells) {
    _mm_store_si128(reinterpret_cast<__m128i*>(at), cells);
  }
  // The scale 4 is the size of an int32_t in bytes, and the mask of −1 loads every lane. Each
  // 32-bit integer converts to double exactly.
  static V Gather(const std::int32_t* base, I index) {
    return _mm256_cvtepi32_pd(
        _mm_mask_i32gather_epi32(_mm_setzero_si128(), base, index, _mm_set1_epi32(-1), 4));
  }
};

}  // namespace

void ComputeAvx2(const std::int32_t* values, FrameOption frame, FrameLanes& lanes) {
  ComputeAll<Avx2>(values, frame, lanes);
}

void PrefetchAvx2(const std::int32_t* values, const FrameLanes& lanes) { PrefetchAll<Avx2>(values, lanes); }

}  // namespace ortava::double_kernel
