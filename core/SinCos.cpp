#include "SinCos.h"

#include <cmath>

#ifndef ORTAVA_SYSTEM_SINCOS
#include "SinCosConstants.h"
#endif

namespace ortava {
namespace {

SineCosine SystemSinCos(long double x) {
  SineCosine value;
  sincosl(x, &value.sin, &value.cos);
  return value;
}

}  // namespace

#ifdef ORTAVA_SYSTEM_SINCOS

SineCosine SinCos(long double x) { return SystemSinCos(x); }

#else

// The method and the error bounds of its constants are described in
// scripts/generate-sincos-constants, which writes SinCosConstants.h.
SineCosine SinCos(long double x) {
  using namespace sincos_constants;
  static_assert(kStart == kOwnSinCosStart && kEnd == kOwnSinCosEnd);
  if (!(x >= kStart && x < kEnd)) return SystemSinCos(x);  // also NaN

  // x = c + r with c = (n + 1/2) / 256 the centre of cell n = floor(256 x).
  // The conversion through double can round 256 x up to the next whole
  // number, at most to the range's end, whose cell the table also holds;
  // |r| is then 2^-9 and a hair more. Every step of r is exact: scaling by a
  // power of two, and a difference of numbers less than a cell apart.
  const long double scaled = x * kCellsPerRadian;
  const int cell = static_cast<int>(static_cast<double>(scaled));
  const Centre& centre = kCentreTable[cell - kFirstCell];
  const long double r = (scaled - (static_cast<long double>(cell) + 0.5L)) * kRadiansPerCell;

  // r = rHigh + rLow with rHigh of at most 32 bits: a 32-bit head times
  // rHigh is exact.
  const long double rHigh = (r + kSplitter) - kSplitter;
  const long double rLow = r - rHigh;

  const long double u = r * r;
  const long double sinRMinusR = (r * u) * (kP0 + u * (kP1 + u * kP2));
  const long double cosRMinusOne = u * (kQ0 + u * (kQ1 + u * kQ2));
  const long double sinC = centre.sinHead + centre.sinTail;
  const long double cosC = centre.cosHead + centre.cosTail;

  // sin(c + r) = sin c + cos c · r + sin c · (cos r − 1) + cos c · (sin r − r).
  // The head sum is split into its rounded value and its exact error
  // (|sinHead| is far above the product); every other term is far below the
  // result's last place, so the last addition is the one rounding that counts.
  const long double sinProduct = centre.cosHead * rHigh;
  const long double sinHeadSum = centre.sinHead + sinProduct;
  const long double sinHeadError = (centre.sinHead - sinHeadSum) + sinProduct;
  const long double sinSmall = ((sinHeadError + centre.cosHead * rLow) + centre.cosTail * r) + centre.sinTail;
  const long double sinRest = sinC * cosRMinusOne + (cosC * sinRMinusR + sinSmall);

  // cos(c + r) = cos c − sin c · r + cos c · (cos r − 1) − sin c · (sin r − r), alike.
  const long double cosProduct = centre.sinHead * rHigh;
  const long double cosHeadSum = centre.cosHead - cosProduct;
  const long double cosHeadError = (centre.cosHead - cosHeadSum) - cosProduct;
  const long double cosSmall = ((cosHeadError - centre.sinHead * rLow) - centre.sinTail * r) + centre.cosTail;
  const long double cosRest = cosC * cosRMinusOne - (sinC * sinRMinusR - cosSmall);

  return {sinHeadSum + sinRest, cosHeadSum + cosRest};
}

#endif

}  // namespace ortava
