// Moving N from the model's frame (ETRF2000 at epoch 2011.00) into the frame
// of the user's ellipsoidal heights.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/Cartesian.h"
#include "core/ExtendedPrecision.h"

namespace ortava {

enum class FrameOption : int {
  Etrf89PL = 1,  // ETRF89 as realised in Poland
  Etrf2005 = 2,  // ETRF2005 at epoch 2008.13
  Etrf2000 = 3,  // ETRF2000 at epoch 2011.00, the model's own frame
};

// The option of the number a user chose (1, 2 or 3), or nothing for any other.
std::optional<FrameOption> FrameOptionFromNumber(int number);

// " ETRF-89(PL)", " ETRF-2005 ep.2008.13", " ETRF-2000 ep.2011 ".
// Both functions refuse any other option with std::invalid_argument.
std::string_view FrameLabel(FrameOption frame);

// The steps of a frame that moves N, for showing how N′ came about: the
// quasi-geoid point in Cartesian coordinates before and after the transform,
// and its height h′ above the ellipsoid in the chosen frame, which is N′.
struct FrameAdjustmentTrace {
  Cartesian before{}, after{};
  long double height = 0;
};

// N′ in metres: B, L in arc-seconds exactly as given to InterpolateN, N in metres.
long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N);
// The same, and `trace` receives the steps for FrameOption 1 and 2.
long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N,
                          FrameAdjustmentTrace& trace);

// N′ of many points: adjusted[i] is AdjustToFrame (frame, B[i], L[i], N[i]) to
// the last bit. All four spans have the same length.
void AdjustToFrame(FrameOption frame, std::span<const long double> B, std::span<const long double> L,
                   std::span<const long double> N, std::span<long double> adjusted);

}  // namespace ortava
