// The own sine and cosine of the range kStart <= x < kEnd of SinCosConstants.h,
// as one x87 sequence written by hand. The method and the error bounds of its
// constants are described in scripts/generate-sincos-constants.
//
// In C++ the same operations made the compiler keep the table's doubles and
// the partial sums as 80-bit values in memory (an 80-bit load or store costs
// about as much as five multiplications): here every value stays on the
// eight-register stack, the table's doubles are taken straight from memory
// (fmull, faddl), and only rHigh and rLow, exact doubles, go through memory;
// each long double constant is loaded as two doubles (ExactSplit).
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "OwnSinCos is written for the x87 unit of x86 processors"
#endif

#include <cstddef>

#include "core/ExactSplit.h"
#include "core/ExtendedPrecision.h"
#include "core/SinCosConstants.h"
#include "core/SineCosine.h"

namespace ortava {

// The constants of the sequence below, which reads them at fixed places; each
// long double of the polynomials as two doubles (ExactSplit).
struct OwnSinCosConstants {
  double splitter;                // at 0, exact: 3 × 2^21
  double q0;                      // at 8, exact: −1/2
  ExactSplit p0, p1, p2, q1, q2;  // at 16, 32, 48, 64, 80
};
static_assert(offsetof(OwnSinCosConstants, p0) == 16 && offsetof(OwnSinCosConstants, q2) == 80);

inline constexpr OwnSinCosConstants kOwnSinCosConstants = {static_cast<double>(sincos_constants::kSplitter),
                                                           static_cast<double>(sincos_constants::kQ0),
                                                           SplitExactly(sincos_constants::kP0),
                                                           SplitExactly(sincos_constants::kP1),
                                                           SplitExactly(sincos_constants::kP2),
                                                           SplitExactly(sincos_constants::kQ1),
                                                           SplitExactly(sincos_constants::kQ2)};
static_assert(static_cast<long double>(kOwnSinCosConstants.splitter) == sincos_constants::kSplitter &&
              static_cast<long double>(kOwnSinCosConstants.q0) == sincos_constants::kQ0);

// x must lie in [kStart, kEnd). The value is, bit for bit, that of these steps
// in long double (an addition or a product of two operands is the same either
// way round, so the order of operands may differ below, never the order of the
// operations):
//
//   x = c + r with c = (n + 1/2) / 256 the centre of cell n = floor(256 x). The
//   conversion through double can round 256 x up to the next whole number, at
//   most to the range's end, whose cell the table also holds; |r| is then 2^-9
//   and a hair more. r is exact: c has 10 bits, and x and c are less than a cell
//   apart.
//     r = x − c
//   r = rHigh + rLow with rHigh of at most 32 bits, so that a 32-bit head times
//   rHigh is exact; both are exact as doubles.
//     rHigh = double((r + kSplitter) − kSplitter),   rLow = double(r − rHigh)
//     u = r·r,   u2 = u·u
//     sinRMinusR = (r·u) · ((P0 + u·P1) + u2·P2)
//     cosRMinusOne = u · ((Q0 + u·Q1) + u2·Q2)
//     sinR = r + sinRMinusR,   cosR = 1 + cosRMinusOne
//   sin(c + r) = sinHead + cosHead·r + sinHead·(cos r − 1) + cosHead·(sin r − r)
//                + sinTail·cos r + cosTail·sin r.
//   The sum of the two largest terms is split into its rounded value and its
//   exact error (|sinHead| is far above the product, which is exact). The other
//   terms are at most 2^-18 of the result, so that their rounding errors lie far
//   below its last place: the last addition is the one rounding that counts.
//     sinProduct = cosHead·rHigh,   sinHeadSum = sinHead + sinProduct
//     sinHeadError = (sinHead − sinHeadSum) + sinProduct
//     sinRest = (a + b) + c with a = sinHeadError + cosHead·rLow,
//               b = sinTail·cosR + cosTail·sinR, c = sinHead·cosRMinusOne + cosHead·sinRMinusR
//     sin = sinHeadSum + sinRest
//   cos(c + r) = cos c · cos r − sin c · sin r, alike:
//     cosProduct = sinHead·rHigh,   cosHeadSum = cosHead − cosProduct
//     cosHeadError = (cosHead − cosHeadSum) − cosProduct
//     cosRest = (d + e) + f with d = cosHeadError − sinHead·rLow,
//               e = cosTail·cosR − sinTail·sinR, f = cosHead·cosRMinusOne − sinHead·sinRMinusR
//     cos = cosHeadSum + cosRest
inline SineCosine OwnSinCos(long double x) {
  using namespace sincos_constants;
  const int cell = static_cast<int>(static_cast<double>(x * kCellsPerRadian));
  const Centre& entry = kCentreTable[cell - kFirstCell];
  // The stack after each step, top (st(0)) first. Each x87 operation rounds to
  // long double. With a register as destination, "fsub %st(i), %st" is
  // st(0) − st(i) and "fsubr %st(i), %st" is st(i) − st(0); "fstp %st(i)"
  // moves st(0) into st(i) and pops; "-" is a dead value.
  long double sine = x, cosine;
  double rHigh, rLow;
  asm("fsubl %[centre]\n\t"      // r
      "fld %%st(0)\n\t"          // r r
      "faddl 0(%[k])\n\t"        // r+kSplitter r
      "fsubl 0(%[k])\n\t"        // rHigh r
      "fstl %[rHigh]\n\t"        // (exact as a double)
      "fsubr %%st(1), %%st\n\t"  // r−rHigh r
      "fstpl %[rLow]\n\t"        // r            (exact as a double)
      "fld %%st(0)\n\t"          // r r
      "fmul %%st(0), %%st\n\t"   // u r
      "fld %%st(0)\n\t"          // u u r
      "fmul %%st(0), %%st\n\t"   // u2 u r
      "fldl 16(%[k])\n\t"
      "faddl 24(%[k])\n\t"  // P0 u2 u r
      "fldl 32(%[k])\n\t"
      "faddl 40(%[k])\n\t"      // P1 P0 u2 u r
      "fmul %%st(3), %%st\n\t"  // u·P1 P0 u2 u r
      "faddp\n\t"               // P0+u·P1 u2 u r
      "fldl 48(%[k])\n\t"
      "faddl 56(%[k])\n\t"      // P2 P0+u·P1 u2 u r
      "fmul %%st(2), %%st\n\t"  // u2·P2 P0+u·P1 u2 u r
      "faddp\n\t"               // sinPoly u2 u r
      "fld %%st(3)\n\t"         // r sinPoly u2 u r
      "fmul %%st(3), %%st\n\t"  // r·u sinPoly u2 u r
      "fmulp\n\t"               // sinRMinusR u2 u r
      "fldl 64(%[k])\n\t"
      "faddl 72(%[k])\n\t"      // Q1 sinRMinusR u2 u r
      "fmul %%st(3), %%st\n\t"  // u·Q1 sinRMinusR u2 u r
      "faddl 8(%[k])\n\t"       // Q0+u·Q1 sinRMinusR u2 u r
      "fxch %%st(2)\n\t"        // u2 sinRMinusR Q0+u·Q1 u r
      "fldl 80(%[k])\n\t"
      "faddl 88(%[k])\n\t"       // Q2 u2 sinRMinusR Q0+u·Q1 u r
      "fmulp\n\t"                // u2·Q2 sinRMinusR Q0+u·Q1 u r
      "faddp %%st, %%st(2)\n\t"  // sinRMinusR cosPoly u r
      "fxch %%st(1)\n\t"         // cosPoly sinRMinusR u r
      "fmulp %%st, %%st(2)\n\t"  // sinRMinusR cosRMinusOne r
      "fld %%st(0)\n\t"          // sinRMinusR sinRMinusR cosRMinusOne r
      "faddp %%st, %%st(3)\n\t"  // sinRMinusR cosRMinusOne sinR
      "fld1\n\t"                 // 1 sinRMinusR cosRMinusOne sinR
      "fadd %%st(2), %%st\n\t"   // cosR sinRMinusR cosRMinusOne sinR
      // The sine.
      "fldl %[cosHead]\n\t"      // cosHead cosR …
      "fmull %[rHigh]\n\t"       // sinProduct cosR …
      "fldl %[sinHead]\n\t"      // sinHead sinProduct cosR …
      "fadd %%st(1), %%st\n\t"   // sinHeadSum sinProduct cosR …
      "fldl %[sinHead]\n\t"      // sinHead sinHeadSum sinProduct cosR …
      "fsub %%st(1), %%st\n\t"   // sinHead−sinHeadSum sinHeadSum sinProduct cosR …
      "faddp %%st, %%st(2)\n\t"  // sinHeadSum sinHeadError cosR sinRMinusR cosRMinusOne sinR
      "fldl %[cosHead]\n\t"      // cosHead sinHeadSum sinHeadError …
      "fmull %[rLow]\n\t"        // cosHead·rLow sinHeadSum sinHeadError …
      "faddp %%st, %%st(2)\n\t"  // sinHeadSum a cosR sinRMinusR cosRMinusOne sinR
      "fldl %[sinTail]\n\t"      // sinTail sinHeadSum a cosR …
      "fmul %%st(3), %%st\n\t"   // sinTail·cosR sinHeadSum a cosR …
      "fldl %[cosTail]\n\t"      // cosTail sinTail·cosR sinHeadSum a cosR … sinR
      "fmul %%st(7), %%st\n\t"   // cosTail·sinR sinTail·cosR sinHeadSum a cosR … sinR
      "faddp\n\t"                // b sinHeadSum a cosR sinRMinusR cosRMinusOne sinR
      "faddp %%st, %%st(2)\n\t"  // sinHeadSum a+b cosR sinRMinusR cosRMinusOne sinR
      "fldl %[sinHead]\n\t"      // sinHead sinHeadSum a+b cosR sinRMinusR cosRMinusOne sinR
      "fmul %%st(5), %%st\n\t"   // sinHead·cosRMinusOne sinHeadSum a+b cosR …
      "fldl %[cosHead]\n\t"      // cosHead sinHead·cosRMinusOne sinHeadSum a+b cosR sinRMinusR …
      "fmul %%st(5), %%st\n\t"   // cosHead·sinRMinusR sinHead·cosRMinusOne sinHeadSum …
      "faddp\n\t"                // c sinHeadSum a+b cosR sinRMinusR cosRMinusOne sinR
      "faddp %%st, %%st(2)\n\t"  // sinHeadSum sinRest cosR sinRMinusR cosRMinusOne sinR
      "faddp\n\t"                // sin cosR sinRMinusR cosRMinusOne sinR
      // The cosine.
      "fldl %[sinHead]\n\t"      // sinHead sin …
      "fmull %[rHigh]\n\t"       // cosProduct sin cosR sinRMinusR cosRMinusOne sinR
      "fldl %[cosHead]\n\t"      // cosHead cosProduct sin …
      "fsub %%st(1), %%st\n\t"   // cosHeadSum cosProduct sin …
      "fldl %[cosHead]\n\t"      // cosHead cosHeadSum cosProduct sin …
      "fsub %%st(1), %%st\n\t"   // cosHead−cosHeadSum cosHeadSum cosProduct sin …
      "fsub %%st(2), %%st\n\t"   // cosHeadError cosHeadSum cosProduct sin …
      "fstp %%st(2)\n\t"         // cosHeadSum cosHeadError sin cosR sinRMinusR cosRMinusOne sinR
      "fldl %[sinHead]\n\t"      // sinHead cosHeadSum cosHeadError …
      "fmull %[rLow]\n\t"        // sinHead·rLow cosHeadSum cosHeadError …
      "fxch %%st(2)\n\t"         // cosHeadError cosHeadSum sinHead·rLow …
      "fsub %%st(2), %%st\n\t"   // d cosHeadSum sinHead·rLow …
      "fstp %%st(2)\n\t"         // cosHeadSum d sin cosR sinRMinusR cosRMinusOne sinR
      "fxch %%st(3)\n\t"         // cosR d sin cosHeadSum sinRMinusR cosRMinusOne sinR
      "fmull %[cosTail]\n\t"     // cosTail·cosR d sin cosHeadSum sinRMinusR cosRMinusOne sinR
      "fxch %%st(6)\n\t"         // sinR d sin cosHeadSum sinRMinusR cosRMinusOne cosTail·cosR
      "fmull %[sinTail]\n\t"     // sinTail·sinR d sin cosHeadSum … cosTail·cosR
      "fsubr %%st(6), %%st\n\t"  // e d sin cosHeadSum sinRMinusR cosRMinusOne -
      "faddp\n\t"                // d+e sin cosHeadSum sinRMinusR cosRMinusOne -
      "fxch %%st(4)\n\t"         // cosRMinusOne sin cosHeadSum sinRMinusR d+e -
      "fmull %[cosHead]\n\t"     // cosHead·cosRMinusOne sin cosHeadSum sinRMinusR d+e -
      "fxch %%st(3)\n\t"         // sinRMinusR sin cosHeadSum cosHead·cosRMinusOne d+e -
      "fmull %[sinHead]\n\t"     // sinHead·sinRMinusR sin cosHeadSum cosHead·cosRMinusOne d+e -
      "fsubr %%st(3), %%st\n\t"  // f sin cosHeadSum - d+e -
      "fadd %%st(4), %%st\n\t"   // cosRest sin cosHeadSum - - -
      "faddp %%st, %%st(2)\n\t"  // sin cos - - -
      "fstp %%st(4)\n\t"         // cos - - sin
      "fstp %%st(2)\n\t"         // - cos sin
      "fstp %%st(0)\n\t"         // cos sin
      "fxch\n\t"                 // sin cos
      : "=t"(sine), "=u"(cosine), [rHigh] "=m"(rHigh), [rLow] "=m"(rLow)
      : "0"(sine), [centre] "m"(entry.centre), [sinHead] "m"(entry.sinHead), [sinTail] "m"(entry.sinTail),
        [cosHead] "m"(entry.cosHead), [cosTail] "m"(entry.cosTail), [k] "r"(&kOwnSinCosConstants)
      : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  return {sine, cosine};
}

}  // namespace ortava
