/*
 * Detects which kernels the processor can run, settles on one for the process, and forwards each
 * call to the entry point built for the kernel it is given. The chosen kernel comes from the
 * detected list. The two dispatchers do not consult that list, so a caller must pass a kernel the
 * processor runs.
 */
#include "core/double/DoubleKernel.h"

#include <array>
#include <cstdlib>
#include <string>

#include "core/double/KernelEntries.h"

namespace ortava {
namespace {

struct Available {
  // Only the first `count` entries count; the slots after them are zero-initialised and so also
  // read as Scalar.
  std::array<DoubleKernel, 3> kernels{DoubleKernel::Scalar};
  std::size_t count = 1;
};

// The tests run from narrow to wide because ChosenDoubleKernel takes the last entry as the widest.
// With AVX2 alone, slot 1 is filled and count becomes 2.
Available DetectKernels() {
  Available available;
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) available.kernels[available.count++] = DoubleKernel::Avx2;
  if (__builtin_cpu_supports("avx512f")) available.kernels[available.count++] = DoubleKernel::Avx512;
  return available;
}

}  // namespace

std::string_view DoubleKernelName(DoubleKernel kernel) {
  switch (kernel) {
    case DoubleKernel::Scalar:
      return "scalar";
    case DoubleKernel::Avx2:
      return "avx2";
    case DoubleKernel::Avx512:
      return "avx512";
  }
  return "scalar";
}

std::span<const DoubleKernel> AvailableDoubleKernels() {
  // Static storage keeps the returned span valid after the call.
  static const Available available = DetectKernels();
  return std::span(available.kernels.data(), available.count);
}

std::optional<DoubleKernel> ChosenDoubleKernel() {
  static const std::optional<DoubleKernel> chosen = [] {
    const std::span<const DoubleKernel> available = AvailableDoubleKernels();
    const char* const asked = std::getenv(kDoubleKernelVariable);
    // Scalar is listed unconditionally, so back() has an element.
    if (asked == nullptr) return std::optional(available.back());
    // Tested before the names, since no kernel is called "exact"; the empty optional is the answer
    // here, not a failure.
    if (std::string_view(asked) == "exact") return std::optional<DoubleKernel>();
    for (DoubleKernel kernel : available) {
      if (DoubleKernelName(kernel) == asked) return std::optional(kernel);
    }
    return std::optional(available.back());
  }();
  return chosen;
}

void ComputeInDouble(DoubleKernel kernel, const GeoidGrid& grid, FrameOption frame, FrameLanes& lanes) {
  switch (kernel) {
    case DoubleKernel::Avx512:
      return double_kernel::ComputeAvx512(grid.values(), frame, lanes);
    case DoubleKernel::Avx2:
      return double_kernel::ComputeAvx2(grid.values(), frame, lanes);
    case DoubleKernel::Scalar:
      return double_kernel::ComputeScalar(grid.values(), frame, lanes);
  }
}

void PrefetchCells(DoubleKernel kernel, const GeoidGrid& grid, const FrameLanes& lanes) {
  switch (kernel) {
    case DoubleKernel::Avx512:
      return double_kernel::PrefetchAvx512(grid.values(), lanes);
    case DoubleKernel::Avx2:
      return double_kernel::PrefetchAvx2(grid.values(), lanes);
    case DoubleKernel::Scalar:
      return double_kernel::PrefetchScalar(grid.values(), lanes);
  }
}

}  // namespace ortava
