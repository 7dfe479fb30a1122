// The filtered computation's window: a bound W on how far the double result
// may lie from the exact extended one, and the test that every printed digit
// of the double result is the exact one's. docs/ARCHITECTURE.md derives each
// bound and tells how to check a change to it; core/double/tests holds them
// to the exact computation.
#pragma once

#include <cstdint>
#include <optional>

#include "core/double/DecidedDigits.h"

namespace ortava {

// W of N interpolated in double (ComputeInDouble) in a cell whose largest
// |N| is `largestNode`.
double InterpolationBound(double largestNode);

// W of N′ from the double frame adjustment, for N of bound `boundN`.
double AdjustedBound(double boundN, double N, double adjusted);

// Whether the double frame adjustment may stand: its foot point had settled
// and N′ is not so close to zero that the height's sign or its stationarity
// in the foot point fails.
bool AdjustmentSettled(double adjusted, double lastCorrection);

// W of a task's value H − N′ or H + N′ from N′ of bound `boundN` (H is 0 for
// task 1, where the value is N′).
double ValueBound(double boundN, double height, double value);

// The digits that the exact value prints with `decimals` decimals (0 to 6),
// when the double `value` of bound `bound` decides them: `digits` × 10^-decimals
// in magnitude, and its sign. They are decided when the value is farther than
// 2 W (and the margin of the printing's own first rounding) from zero and
// from the nearest rounding boundary, so that an exact value within W of a
// boundary always goes to the exact computation.
std::optional<DecidedDigits> DecideDigits(double value, double bound, int decimals);

}  // namespace ortava
