// The frame adjustment in double precision, several points side by side: the
// fast half of the filtered computation (see ErrorWindow.h for when its
// result may be printed). The exact extended computation stays the reference.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"

namespace ortava {

// The instruction sets of the kernel; every one gives the same bits.
enum class DoubleKernel {
  Scalar,  // one point at a time, any x86-64
  Avx2,    // four at a time
  Avx512,  // eight at a time
};

std::string_view DoubleKernelName(DoubleKernel kernel);

// The kernels this processor runs, the widest last.
std::span<const DoubleKernel> AvailableDoubleKernels();

// The kernel of the record loops: the widest available, or the one that the
// environment variable ORTAVA_KERNEL names ("scalar", "avx2", "avx512"; a
// kernel this processor lacks, or any other name, counts as no name).
// ORTAVA_KERNEL=exact gives nothing: every record then takes the exact
// computation alone. Looked up once per process.
inline constexpr const char* kDoubleKernelVariable = "ORTAVA_KERNEL";
std::optional<DoubleKernel> ChosenDoubleKernel();

// How a lane's value is formed from its height anomaly N′ in the frame and
// its height H.
enum class LaneValue {
  HeightAnomaly,  // N′ (the height is not read)
  HeightLessN,    // H − N′
  HeightPlusN,    // H + N′
};

// The points of one call, eight of them side by side, B and L in
// arc-seconds. Lanes that only fill a call up may hold anything.
struct FrameLanes {
  static constexpr std::size_t kCount = 8;
  alignas(64) double B[kCount];
  alignas(64) double L[kCount];
  // In: each lane's height, the kind of every lane's value and its printed
  // decimals (0 to 6; any other number decides no lane).
  alignas(64) double height[kCount];
  LaneValue value = LaneValue::HeightAnomaly;
  int decimals = 3;
  // Out: 1 where the point may be computed in double and 0 where it must be
  // left to the exact computation (outside the area, within 1e-9 grid steps
  // of its limits or of a cell's edge, where the two may take neighbouring
  // cells, or not a number); for the first, N in metres as interpolated and
  // the largest |N| of its cell's four nodes.
  alignas(64) double usable[kCount];
  alignas(64) double N[kCount];
  alignas(64) double largestNode[kCount];
  // Out for FrameOption 1 and 2: N′ in the chosen frame and the size of the
  // foot point's last Newton correction, which tells whether it had settled.
  alignas(64) double adjusted[kCount];
  alignas(64) double lastCorrection[kCount];
  // Out: the value in double, and its printed digits in magnitude where the
  // window decides them (ErrorWindow.h's DecideDigits, with the bound of a
  // usable lane whose adjustment settled), −1 where the value is left to the
  // exact computation.
  alignas(64) double result[kCount];
  alignas(64) double digits[kCount];
};

// A fixed number of Newton corrections: three, and a fourth when any |N| of the
// call exceeds kFourthCorrectionAbove (the first correction moves the foot
// point by about |N|, and each next one squares its error).
inline constexpr int kHeightCorrections = 3;
inline constexpr double kFourthCorrectionAbove = 2000.0;  // metres

// Every lane of `lanes` interpolated in `grid` and, for FrameOption 1 and 2,
// moved into the frame; lanes that are not usable compute the area's centre.
void ComputeInDouble(DoubleKernel kernel, const GeoidGrid& grid, FrameOption frame, FrameLanes& lanes);

// Fetches into the cache the four nodes of the cell of every lane of `lanes`
// (B and L), for a ComputeInDouble of them a little later; a lane outside
// the area or not a number fetches a cell on the area's border.
void PrefetchCells(DoubleKernel kernel, const GeoidGrid& grid, const FrameLanes& lanes);

}  // namespace ortava
