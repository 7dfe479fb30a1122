// The double frame adjustment one point at a time, for any x86-64.
#include "core/double/FrameLanesBody.h"
#include "core/double/KernelEntries.h"

namespace ortava::double_kernel {
namespace {

// Supplies one-lane operations in which a lane is a plain double and a mask a bool, and
// instantiates the shared compute and prefetch templates with them. The templates hold the
// algorithm; only the primitives are chosen here. The window test compares the adjusted values of
// the available kernels bit for bit, so a changed rounding or tie rule here can break that
// agreement.
struct Scalar {
  using V = double;
  using M = bool;
  using I = std::int32_t;
  static constexpr std::size_t kWidth = 1;
  static V Load(const double* at) { return *at; }
  static void Store(double* at, V value) { *at = value; }
  static V Broadcast(double value) { return value; }
  static V Sqrt(V x) { return __builtin_sqrt(x); }
  static V Abs(V x) { return __builtin_fabs(x); }
  // Equal operands or a NaN in either one give `a`, so the argument order matters.
  static V Max(V a, V b) { return a < b ? b : a; }
  // Negative zero and NaN both take `otherwise`.
  static V IfNegative(V x, V negative, V otherwise) { return x < 0.0 ? negative : otherwise; }
  static M Less(V a, V b) { return a < b; }
  static M LessOrEqual(V a, V b) { return a <= b; }
  // Stays in double, so magnitudes beyond 32 bits are fine: -2.7 gives -2.0.
  static V Whole(V x) { return __builtin_trunc(x); }
  static M And(M a, M b) { return a && b; }
  static V Select(M m, V a, V b) { return m ? a : b; }
  // Only of values that fit: the kernel truncates cell numbers alone.
  static I Truncate(V x) { return static_cast<I>(x); }
  static V ToDouble(I x) { return static_cast<double>(x); }
  static I CellIndex(I row, I column) { return row * kGridColumns + column; }
  static void StoreCells(std::int32_t* at, I cells) { *at = cells; }
  // Exact, since a double holds every 32-bit integer.
  static V Gather(const std::int32_t* base, I index) { return static_cast<double>(base[index]); }
};

}  // namespace

void ComputeScalar(const std::int32_t* values, FrameOption frame, FrameLanes& lanes) {
  ComputeAll<Scalar>(values, frame, lanes);
}

void PrefetchScalar(const std::int32_t* values, const FrameLanes& lanes) {
  PrefetchAll<Scalar>(values, lanes);
}

}  // namespace ortava::double_kernel
