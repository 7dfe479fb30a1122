// The sine and the cosine of one angle.
#pragma once

#include "core/ExtendedPrecision.h"

namespace ortava {

struct SineCosine {
  long double sin;
  long double cos;
};

}  // namespace ortava
