// The double frame adjustment one point at a time, for any x86-64.
#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

struct Scalar {
  using V = double;
  static constexpr std::size_t kWidth = 1;
  static V Load(const double* at) { return *at; }
  static void Store(double* at, V value) { *at = value; }
  static V Sqrt(V x) { return __builtin_sqrt(x); }
  static V Abs(V x) { return __builtin_fabs(x); }
  static V IfNegative(V x, V negative, V otherwise) { return x < 0.0 ? negative : otherwise; }
};

}  // namespace

void AdjustScalar(FrameOption frame, FrameLanes& lanes) { AdjustAll<Scalar>(frame, lanes); }

}  // namespace ortava::double_kernel
