// The entry of each kernel, defined in the file compiled for its instruction
// set. Internal to the double kernel.
#pragma once

#include "core/double/DoubleKernel.h"

namespace ortava::double_kernel {

void AdjustScalar(FrameOption frame, FrameLanes& lanes);
void AdjustAvx2(FrameOption frame, FrameLanes& lanes);
void AdjustAvx512(FrameOption frame, FrameLanes& lanes);

}  // namespace ortava::double_kernel
