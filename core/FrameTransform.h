// The fixed three-dimensional transforms from the model's frame (ETRF2000 at
// epoch 2011.00) into the other frames of ellipsoidal heights.
#pragma once

#include "core/Cartesian.h"
#include "core/ExtendedPrecision.h"

namespace ortava {

// X′ = M11 (X − cX) + M12 (Y − cY) + M13 (Z − cZ) + tX, and likewise Y′ with
// row 2 and Z′ with row 3: centroids c and t, a matrix close to the identity.
struct FrameTransformParameters {
  Cartesian sourceCentroid;
  Cartesian targetCentroid;
  long double matrix[3][3];  // matrix[i][j] multiplies the j-th difference for output i
};

extern const FrameTransformParameters kToEtrf89PL;  // into ETRF89 as realised in Poland
extern const FrameTransformParameters kToEtrf2005;  // into ETRF2005 at epoch 2008.13

// Defined here, inline, so that AdjustToFrame compiles into one function.
inline Cartesian FrameTransform(const FrameTransformParameters& set, const Cartesian& point) {
  const long double dX = point.X - set.sourceCentroid.X;
  const long double dY = point.Y - set.sourceCentroid.Y;
  const long double dZ = point.Z - set.sourceCentroid.Z;
  const auto& M = set.matrix;
  return {((dX * M[0][0] + dY * M[0][1]) + dZ * M[0][2]) + set.targetCentroid.X,
          ((dX * M[1][0] + dY * M[1][1]) + dZ * M[1][2]) + set.targetCentroid.Y,
          ((dX * M[2][0] + dY * M[2][1]) + dZ * M[2][2]) + set.targetCentroid.Z};
}

}  // namespace ortava
