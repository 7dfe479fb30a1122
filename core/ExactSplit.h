// A long double constant as two doubles whose sum is exactly the constant.
//
// An x87 80-bit load (fldt) costs about as much as five multiplications; a
// double load and the addition of a double from memory (fldl, faddl) cost
// a third of it. The head is the constant rounded to 53 bits and the rest,
// at most 11 bits, is exact as a double, so their sum in long double is the
// constant itself, and every operation that uses it gives the same result.
#pragma once

#include "core/ExtendedPrecision.h"

namespace ortava {

struct ExactSplit {
  double high;
  double low;
};

// Evaluated at compile time only: a split that were not exact fails the build.
consteval ExactSplit SplitExactly(long double value) {
  const double high = static_cast<double>(value);
  const double low = static_cast<double>(value - static_cast<long double>(high));
  if (static_cast<long double>(high) + static_cast<long double>(low) != value)
    throw "not exactly two doubles";
  return {high, low};
}

}  // namespace ortava
