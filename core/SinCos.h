// Sine and cosine in extended precision, our own for the angles of the
// model's area: glibc's sincosl reduces every argument above π/4 through a
// long path, and nearly every latitude of the area is above it.
#pragma once

#include "core/ExtendedPrecision.h"
#include "core/SineCosine.h"

#ifndef ORTAVA_SYSTEM_SINCOS
#include "core/OwnSinCos.h"
#endif

namespace ortava {

// The range of the own method, in radians: 10.74° to 58.19°, every latitude
// and longitude of the model's area with a margin of a degree and more.
inline constexpr long double kOwnSinCosStart = 0.1875L;
inline constexpr long double kOwnSinCosEnd = 1.015625L;  // exclusive

// The C library's sincosl.
SineCosine SystemSinCos(long double x);

// sin x and cos x of x in radians. Inside the range above they are correctly
// rounded but for about one result in a million, which is off by at most 0.51
// units in the last place; elsewhere they are the C library's sincosl.
// Built with ORTAVA_SYSTEM_SINCOS, sincosl gives them everywhere.
// Inline, so that the frame adjustment keeps its values in registers around it.
inline SineCosine SinCos(long double x) {
#ifdef ORTAVA_SYSTEM_SINCOS
  return SystemSinCos(x);
#else
  static_assert(sincos_constants::kStart == kOwnSinCosStart && sincos_constants::kEnd == kOwnSinCosEnd);
  if (!(x >= kOwnSinCosStart && x < kOwnSinCosEnd)) return SystemSinCos(x);  // also NaN
  return OwnSinCos(x);
#endif
}

}  // namespace ortava
