// A point in Earth-centred Cartesian coordinates, metres: Z along the polar
// axis, X toward longitude 0°, Y toward longitude 90°E.
#pragma once

#include "core/ExtendedPrecision.h"

namespace ortava {

struct Cartesian {
  long double X;
  long double Y;
  long double Z;
};

}  // namespace ortava
