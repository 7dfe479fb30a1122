/*
 * Computes sine and cosine together in one call of sincosl, a GNU extension.
 */
#include "core/SinCos.h"

#include <cmath>

namespace ortava {

SineCosine SystemSinCos(long double x) {
  SineCosine value;
  sincosl(x, &value.sin, &value.cos);
  return value;
}

}  // namespace ortava
