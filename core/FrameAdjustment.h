// Moving N from the model's frame (ETRF2000 at epoch 2011.00) into the frame
// of the user's ellipsoidal heights.
#pragma once

#include "ExtendedPrecision.h"

#include <string_view>

namespace ortava {

enum class FrameOption : int {
  Etrf89PL = 1,      // ETRF89 as realised in Poland
  Etrf2005 = 2,      // ETRF2005 at epoch 2008.13
  Etrf2000 = 3,      // ETRF2000 at epoch 2011.00, the model's own frame
};

// " ETRF-89(PL)", " ETRF-2005 ep.2008.13", " ETRF-2000 ep.2011 ".
// Both functions refuse any other option with std::invalid_argument.
std::string_view FrameLabel(FrameOption frame);

// N′ in metres: B, L in arc-seconds exactly as given to InterpolateN, N in metres.
long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N);

}  // namespace ortava
