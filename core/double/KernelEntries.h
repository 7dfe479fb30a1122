// The entry of each kernel, defined in the file compiled for its instruction
// set. Internal to the double kernel.
#pragma once

#include <cstdint>

#include "core/double/DoubleKernel.h"

namespace ortava::double_kernel {

// `values` is the grid's block of stored values.
void ComputeScalar(const std::int32_t* values, FrameOption frame, FrameLanes& lanes);
void ComputeAvx2(const std::int32_t* values, FrameOption frame, FrameLanes& lanes);
void ComputeAvx512(const std::int32_t* values, FrameOption frame, FrameLanes& lanes);
void PrefetchScalar(const std::int32_t* values, const FrameLanes& lanes);
void PrefetchAvx2(const std::int32_t* values, const FrameLanes& lanes);
void PrefetchAvx512(const std::int32_t* values, const FrameLanes& lanes);

}  // namespace ortava::double_kernel
