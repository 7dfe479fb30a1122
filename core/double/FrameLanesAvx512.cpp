// The double frame adjustment eight points at a time. This file alone is
// compiled for AVX-512 (with contraction off: no fused multiply-add).
#include <immintrin.h>

#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

struct Avx512 {
  using V = __m512d;
  static constexpr std::size_t kWidth = 8;
  static V Load(const double* at) { return _mm512_load_pd(at); }
  static void Store(double* at, V value) { _mm512_store_pd(at, value); }
  // Zero-masked with every lane kept: GCC 12 warns of the plain form's undefined source.
  static V Sqrt(V x) { return _mm512_maskz_sqrt_pd(0xff, x); }
  static V Abs(V x) { return _mm512_abs_pd(x); }
  static V IfNegative(V x, V negative, V otherwise) {
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_LT_OQ), otherwise, negative);
  }
};

}  // namespace

void AdjustAvx512(FrameOption frame, FrameLanes& lanes) { AdjustAll<Avx512>(frame, lanes); }

}  // namespace ortava::double_kernel
