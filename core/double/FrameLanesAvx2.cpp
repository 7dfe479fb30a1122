// The double frame adjustment four points at a time. This file alone is
// compiled for AVX2 (without FMA: every product and sum rounds on its own).
#include <immintrin.h>

#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

struct Avx2 {
  using V = __m256d;
  static constexpr std::size_t kWidth = 4;
  static V Load(const double* at) { return _mm256_load_pd(at); }
  static void Store(double* at, V value) { _mm256_store_pd(at, value); }
  static V Sqrt(V x) { return _mm256_sqrt_pd(x); }
  static V Abs(V x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }
  static V IfNegative(V x, V negative, V otherwise) {
    return _mm256_blendv_pd(otherwise, negative, _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ));
  }
};

}  // namespace

void AdjustAvx2(FrameOption frame, FrameLanes& lanes) { AdjustAll<Avx2>(frame, lanes); }

}  // namespace ortava::double_kernel
