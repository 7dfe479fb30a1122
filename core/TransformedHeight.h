// The height above GRS80 of a point moved by a frame transform, as one x87
// sequence written by hand: FrameTransform, then SolveEllipsoidalHeight, with
// the same operations in the same order, so that the height keeps every bit
// of theirs (which remain the reference, and give the traced steps).
//
// Compiled from C++, the transform's fifteen constants were loaded as 80-bit
// values, stored to the stack and loaded again, and the Newton steps spilled
// their values likewise. Here every value stays on the eight-register stack
// and each long double constant is loaded as two doubles (ExactSplit).
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "TransformedHeight is written for the x87 unit of x86 processors"
#endif

#include <cstddef>

#include "core/Cartesian.h"
#include "core/ExactSplit.h"
#include "core/FrameTransform.h"
#include "core/Grs80.h"

namespace ortava {

// FrameTransformParameters, each constant split. The sequence below reads
// them at fixed places: part i at 16 i bytes, its low half 8 bytes further.
struct SplitFrameTransform {
  ExactSplit sourceCentroid[3];  // parts 0-2
  ExactSplit targetCentroid[3];  // parts 3-5
  ExactSplit matrix[3][3];       // parts 6-14, row by row
};
static_assert(sizeof(ExactSplit) == 16 && offsetof(SplitFrameTransform, targetCentroid) == 48 &&
              offsetof(SplitFrameTransform, matrix) == 96 && sizeof(SplitFrameTransform) == 240);

consteval SplitFrameTransform SplitTransform(const FrameTransformParameters& set) {
  SplitFrameTransform split{};
  const long double source[3] = {set.sourceCentroid.X, set.sourceCentroid.Y, set.sourceCentroid.Z};
  const long double target[3] = {set.targetCentroid.X, set.targetCentroid.Y, set.targetCentroid.Z};
  for (int i = 0; i < 3; ++i) {
    split.sourceCentroid[i] = SplitExactly(source[i]);
    split.targetCentroid[i] = SplitExactly(target[i]);
    for (int j = 0; j < 3; ++j) split.matrix[i][j] = SplitExactly(set.matrix[i][j]);
  }
  return split;
}

inline constexpr SplitFrameTransform kSplitToEtrf89PL = SplitTransform(kToEtrf89PL);
inline constexpr SplitFrameTransform kSplitToEtrf2005 = SplitTransform(kToEtrf2005);

// The constants of SolveEllipsoidalHeight, formed as it forms them (the
// compiler rounds each step to long double as the processor does).
struct HeightConstants {
  double a;              // at 0: the semi-major axis, exact as a double
  ExactSplit e2;         // at 8
  ExactSplit k;          // at 24
  ExactSplit tolerance;  // at 40
};
static_assert(offsetof(HeightConstants, e2) == 8 && offsetof(HeightConstants, k) == 24 &&
              offsetof(HeightConstants, tolerance) == 40);

namespace height_constants {
inline constexpr long double kA = grs80::kSemiMajorAxis;
inline constexpr long double kK = ((1.0L - grs80::kFlattening) * kA) / kA;  // b / a
inline constexpr long double kE2 = 1.0L - kK * kK;
}  // namespace height_constants

inline constexpr HeightConstants kHeightConstants = {
    static_cast<double>(height_constants::kA), SplitExactly(height_constants::kE2),
    SplitExactly(height_constants::kK), SplitExactly(grs80::kFootPointTolerance)};
static_assert(static_cast<long double>(kHeightConstants.a) == height_constants::kA);
static_assert(kMaxHeightCorrections == 50);  // written into the sequence

// SolveEllipsoidalHeight(FrameTransform(set, point)).height, bit for bit, for
// `split` = SplitTransform(set).
inline long double TransformedHeight(const SplitFrameTransform& split, const Cartesian& point) {
  long double height = point.X;
  int corrections;
  // The stack after each step, top (st(0)) first; "-" is a dead value. With a
  // register as destination, "fsub %st(i), %st" is st(0) − st(i),
  // "fsubr %st(i), %st" is st(i) − st(0), "fdivr %st(i), %st" is st(i) / st(0);
  // "fstp %st(i)" moves st(0) into st(i) and pops. A constant is loaded with
  // fldl and faddl of its two halves. An addition or a product is the same
  // with its operands either way round.
  asm(  // dX, dY, dZ: the point less the source centroid.
      "fldl 0(%[set])\n\t"
      "faddl 8(%[set])\n\t"      // cX X Y
      "fsubr %%st(1), %%st\n\t"  // dX X Y
      "fstp %%st(1)\n\t"         // dX Y
      "fldl 16(%[set])\n\t"
      "faddl 24(%[set])\n\t"     // cY dX Y
      "fsubr %%st(2), %%st\n\t"  // dY dX Y
      "fstp %%st(2)\n\t"         // dX dY
      "fldt %[z]\n\t"            // Z dX dY
      "fldl 32(%[set])\n\t"
      "faddl 40(%[set])\n\t"     // cZ Z dX dY
      "fsubr %%st(1), %%st\n\t"  // dZ Z dX dY
      "fstp %%st(1)\n\t"         // dZ dX dY
      // X′ = ((dX·M00 + dY·M01) + dZ·M02) + tX, and Y′, Z′ alike.
      "fldl 96(%[set])\n\t"
      "faddl 104(%[set])\n\t"   // M00 dZ dX dY
      "fmul %%st(2), %%st\n\t"  // dX·M00 dZ dX dY
      "fldl 112(%[set])\n\t"
      "faddl 120(%[set])\n\t"   // M01 dX·M00 dZ dX dY
      "fmul %%st(4), %%st\n\t"  // dY·M01 dX·M00 dZ dX dY
      "faddp\n\t"               // sum dZ dX dY
      "fldl 128(%[set])\n\t"
      "faddl 136(%[set])\n\t"   // M02 sum dZ dX dY
      "fmul %%st(2), %%st\n\t"  // dZ·M02 sum dZ dX dY
      "faddp\n\t"               // sum dZ dX dY
      "fldl 48(%[set])\n\t"
      "faddl 56(%[set])\n\t"  // tX sum dZ dX dY
      "faddp\n\t"             // X′ dZ dX dY
      "fldl 144(%[set])\n\t"
      "faddl 152(%[set])\n\t"   // M10 X′ dZ dX dY
      "fmul %%st(3), %%st\n\t"  // dX·M10 X′ dZ dX dY
      "fldl 160(%[set])\n\t"
      "faddl 168(%[set])\n\t"   // M11 dX·M10 X′ dZ dX dY
      "fmul %%st(5), %%st\n\t"  // dY·M11 dX·M10 X′ dZ dX dY
      "faddp\n\t"               // sum X′ dZ dX dY
      "fldl 176(%[set])\n\t"
      "faddl 184(%[set])\n\t"   // M12 sum X′ dZ dX dY
      "fmul %%st(3), %%st\n\t"  // dZ·M12 sum X′ dZ dX dY
      "faddp\n\t"               // sum X′ dZ dX dY
      "fldl 64(%[set])\n\t"
      "faddl 72(%[set])\n\t"  // tY sum X′ dZ dX dY
      "faddp\n\t"             // Y′ X′ dZ dX dY
      "fldl 192(%[set])\n\t"
      "faddl 200(%[set])\n\t"   // M20 Y′ X′ dZ dX dY
      "fmul %%st(4), %%st\n\t"  // dX·M20 Y′ X′ dZ dX dY
      "fldl 208(%[set])\n\t"
      "faddl 216(%[set])\n\t"   // M21 dX·M20 Y′ X′ dZ dX dY
      "fmul %%st(6), %%st\n\t"  // dY·M21 dX·M20 Y′ X′ dZ dX dY
      "faddp\n\t"               // sum Y′ X′ dZ dX dY
      "fldl 224(%[set])\n\t"
      "faddl 232(%[set])\n\t"   // M22 sum Y′ X′ dZ dX dY
      "fmul %%st(4), %%st\n\t"  // dZ·M22 sum Y′ X′ dZ dX dY
      "faddp\n\t"               // sum Y′ X′ dZ dX dY
      "fldl 80(%[set])\n\t"
      "faddl 88(%[set])\n\t"  // tZ sum Y′ X′ dZ dX dY
      "faddp\n\t"             // Z′ Y′ X′ dZ dX dY
      // p = sqrt(X′·X′ + Y′·Y′), the distance from the axis.
      "fxch %%st(2)\n\t"        // X′ Y′ Z′ dZ dX dY
      "fmul %%st(0), %%st\n\t"  // X′² Y′ Z′ - - -
      "fxch %%st(1)\n\t"        // Y′ X′² Z′ - - -
      "fmul %%st(0), %%st\n\t"  // Y′² X′² Z′ - - -
      "faddp\n\t"               // X′²+Y′² Z′ - - -
      "fsqrt\n\t"               // p Z′ - - -
      "fstp %%st(4)\n\t"        // Z′ - - p
      "fstp %%st(2)\n\t"        // - Z′ p
      "fstp %%st(0)\n\t"        // Z′ p
      // (−Z′)·k, the same in every step, and the start t = p.
      "fld %%st(0)\n\t"
      "fchs\n\t"  // −Z′ Z′ p
      "fldl 24(%[grs])\n\t"
      "faddl 32(%[grs])\n\t"  // k −Z′ Z′ p
      "fmulp\n\t"             // −Z′k Z′ p
      "fld %%st(2)\n\t"       // t −Z′k Z′ p
      "xorl %[corrections], %[corrections]\n"
      // s = sqrt((a + t)·(a − t)), for the next correction or, once t has
      // settled, for the height. %[corrections] counts the corrections and is
      // set to the bound once t has settled.
      "1:\n\t"  // t −Z′k Z′ p
      "fld %%st(0)\n\t"
      "faddl 0(%[grs])\n\t"  // a+t t −Z′k Z′ p
      "fld %%st(1)\n\t"
      "fsubrl 0(%[grs])\n\t"  // a−t a+t t −Z′k Z′ p
      "fmulp\n\t"             // (a+t)(a−t) t −Z′k Z′ p
      "fsqrt\n\t"             // s t −Z′k Z′ p
      "cmpl $50, %[corrections]\n\t"
      "jge 2f\n\t"
      // One Newton correction of t0 = t, the foot point's distance from the
      // axis: q = p − t0·e2, F = q·s − (Z′·t0)·k, D = ((−Z′)·k − e2·s) − (q·t0)/s,
      // t = t0 − F/D.
      "fldl 8(%[grs])\n\t"
      "faddl 16(%[grs])\n\t"     // e2 s t0 −Z′k Z′ p
      "fmul %%st(2), %%st\n\t"   // t0·e2 s t0 −Z′k Z′ p
      "fsubr %%st(5), %%st\n\t"  // q s t0 −Z′k Z′ p
      "fld %%st(4)\n\t"
      "fmul %%st(3), %%st\n\t"  // Z′·t0 q s t0 −Z′k Z′ p
      "fldl 24(%[grs])\n\t"
      "faddl 32(%[grs])\n\t"  // k Z′·t0 q s t0 −Z′k Z′ p
      "fmulp\n\t"             // Z′t0k q s t0 −Z′k Z′ p
      "fld %%st(1)\n\t"
      "fmul %%st(3), %%st\n\t"  // q·s Z′t0k q s t0 −Z′k Z′ p
      "fsub %%st(1), %%st\n\t"  // F Z′t0k q s t0 −Z′k Z′ p
      "fstp %%st(1)\n\t"        // F q s t0 −Z′k Z′ p
      "fldl 8(%[grs])\n\t"
      "faddl 16(%[grs])\n\t"     // e2 F q s t0 −Z′k Z′ p
      "fmul %%st(3), %%st\n\t"   // e2·s F q s t0 −Z′k Z′ p
      "fsubr %%st(5), %%st\n\t"  // −Z′k−e2·s F q s t0 −Z′k Z′ p
      "fxch %%st(2)\n\t"         // q F −Z′k−e2·s s t0 −Z′k Z′ p
      "fmul %%st(4), %%st\n\t"   // q·t0 F −Z′k−e2·s s t0 …
      "fdiv %%st(3), %%st\n\t"   // (q·t0)/s F −Z′k−e2·s s t0 …
      "fsubr %%st(2), %%st\n\t"  // D F - s t0 −Z′k Z′ p
      "fdivr %%st(1), %%st\n\t"  // F/D F - s t0 −Z′k Z′ p
      "fsubr %%st(4), %%st\n\t"  // t F - s t0 −Z′k Z′ p
      "fstp %%st(3)\n\t"         // F - t t0 −Z′k Z′ p
      "fstp %%st(0)\n\t"
      "fstp %%st(0)\n\t"  // t t0 −Z′k Z′ p
      "incl %[corrections]\n\t"
      // Settled when |t − t0| <= the tolerance (never for a NaN).
      "fld %%st(0)\n\t"
      "fsub %%st(2), %%st\n\t"  // t−t0 t t0 −Z′k Z′ p
      "fabs\n\t"                // |t−t0| t t0 −Z′k Z′ p
      "fldl 40(%[grs])\n\t"
      "faddl 48(%[grs])\n\t"      // tolerance |t−t0| t t0 −Z′k Z′ p
      "fcomip %%st(1), %%st\n\t"  // |t−t0| t t0 −Z′k Z′ p, flags: tolerance against |t−t0|
      "fstp %%st(0)\n\t"          // t t0 −Z′k Z′ p
      "fstp %%st(1)\n\t"          // t −Z′k Z′ p
      "jb 1b\n\t"                 // not settled
      "movl $50, %[corrections]\n\t"
      "jmp 1b\n"
      // The height: dZ = Z′ − k·s, dP = p − t, distance = sqrt(dZ·dZ + dP·dP),
      // negative when dP < 0.
      "2:\n\t"  // s t −Z′k Z′ p
      "fldl 24(%[grs])\n\t"
      "faddl 32(%[grs])\n\t"     // k s t −Z′k Z′ p
      "fmulp\n\t"                // k·s t −Z′k Z′ p
      "fsubr %%st(3), %%st\n\t"  // dZ t −Z′k Z′ p
      "fxch %%st(1)\n\t"         // t dZ −Z′k Z′ p
      "fsubr %%st(4), %%st\n\t"  // dP dZ −Z′k Z′ p
      "fld %%st(1)\n\t"
      "fmul %%st(0), %%st\n\t"  // dZ² dP dZ - - -
      "fld %%st(1)\n\t"
      "fmul %%st(0), %%st\n\t"  // dP² dZ² dP dZ - - -
      "faddp\n\t"               // dZ²+dP² dP - - - -
      "fsqrt\n\t"               // distance dP - - - -
      "fld %%st(0)\n\t"
      "fchs\n\t"                   // −distance distance dP - - - -
      "fldz\n\t"                   // 0 −distance distance dP - - - -
      "fcomip %%st(3), %%st\n\t"   // −distance distance dP - - - -, flags: 0 against dP
      "fcmovbe %%st(1), %%st\n\t"  // height distance dP - - - -: distance unless 0 > dP
      "fstp %%st(6)\n\t"           // distance dP - - - height
      "fstp %%st(0)\n\t"
      "fstp %%st(0)\n\t"
      "fstp %%st(0)\n\t"
      "fstp %%st(0)\n\t"
      "fstp %%st(0)\n\t"  // height
      : "=t"(height), [corrections] "=&r"(corrections)
      : "0"(height), "u"(point.Y), [z] "m"(point.Z), [set] "r"(&split), [grs] "r"(&kHeightConstants)
      : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "cc");
  return height;
}

}  // namespace ortava
