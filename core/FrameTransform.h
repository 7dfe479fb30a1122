// The fixed three-dimensional transforms from the model's frame (ETRF2000 at
// epoch 2011.00) into the other frames of ellipsoidal heights.
#pragma once

#include "Cartesian.h"
#include "ExtendedPrecision.h"

namespace ortava {

// X′ = M11 (X − cX) + M12 (Y − cY) + M13 (Z − cZ) + tX, and likewise Y′ with
// row 2 and Z′ with row 3: centroids c and t, a matrix close to the identity.
struct FrameTransformParameters {
  Cartesian sourceCentroid;
  Cartesian targetCentroid;
  long double matrix[3][3];  // matrix[i][j] multiplies the j-th difference for output i
};

extern const FrameTransformParameters kToEtrf89PL;    // into ETRF89 as realised in Poland
extern const FrameTransformParameters kToEtrf2005;    // into ETRF2005 at epoch 2008.13

Cartesian FrameTransform(const FrameTransformParameters& set, const Cartesian& point);

}  // namespace ortava
