#include "core/SinCos.h"

#include <cmath>

#ifndef ORTAVA_SYSTEM_SINCOS
#include "core/SinCosConstants.h"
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
  // |r| is then 2^-9 and a hair more. r is exact: c has 10 bits, and x and c
  // are less than a cell apart.
  const int cell = static_cast<int>(static_cast<double>(x * kCellsPerRadian));
  const Centre& entry = kCentreTable[cell - kFirstCell];
  const long double r = x - entry.centre;

  // r = rHigh + rLow with rHigh of at most 32 bits, so that a 32-bit head
  // times rHigh is exact. Both parts are exact as doubles, which spill cheaply.
  // The table's parts are doubles too, which x87 arithmetic takes straight
  // from memory; a product of two of them is formed in long double.
  const double rHigh = static_cast<double>((r + kSplitter) - kSplitter);
  const double rLow = static_cast<double>(r - rHigh);

  const long double u = r * r;
  const long double u2 = u * u;
  const long double sinRMinusR = (r * u) * ((kP0 + u * kP1) + u2 * kP2);
  const long double cosRMinusOne = u * ((kQ0 + u * kQ1) + u2 * kQ2);
  // sin r and cos r themselves only multiply the tails, far below the result.
  const long double sinR = r + sinRMinusR;
  const long double cosR = 1.0L + cosRMinusOne;

  // sin(c + r) = sin c · cos r + cos c · sin r
  //            = sinHead + cosHead · r + sinHead · (cos r − 1) + cosHead · (sin r − r)
  //              + sinTail · cos r + cosTail · sin r.
  // The sum of the two largest terms is split into its rounded value and its
  // exact error (|sinHead| is far above the product, which is exact). The
  // other terms are at most 2^-18 of the result, so that their rounding errors
  // lie far below its last place: the last addition is the one rounding that
  // counts.
  using Wide = long double;
  const long double sinProduct = Wide(entry.cosHead) * rHigh;
  const long double sinHeadSum = entry.sinHead + sinProduct;
  const long double sinHeadError = (entry.sinHead - sinHeadSum) + sinProduct;
  const long double sinRest =
      ((sinHeadError + Wide(entry.cosHead) * rLow) + (entry.sinTail * cosR + entry.cosTail * sinR)) +
      (entry.sinHead * cosRMinusOne + entry.cosHead * sinRMinusR);

  // cos(c + r) = cos c · cos r − sin c · sin r, alike.
  const long double cosProduct = Wide(entry.sinHead) * rHigh;
  const long double cosHeadSum = entry.cosHead - cosProduct;
  const long double cosHeadError = (entry.cosHead - cosHeadSum) - cosProduct;
  const long double cosRest =
      ((cosHeadError - Wide(entry.sinHead) * rLow) + (entry.cosTail * cosR - entry.sinTail * sinR)) +
      (entry.cosHead * cosRMinusOne - entry.sinHead * sinRMinusR);

  return {sinHeadSum + sinRest, cosHeadSum + cosRest};
}

#endif

}  // namespace ortava
