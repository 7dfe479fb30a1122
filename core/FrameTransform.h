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

// Into ETRF89 as realised in Poland.
inline constexpr FrameTransformParameters kToEtrf89PL = {
    {3696587.27931L, 1303179.98608L, 5009688.35106L},
    {3696587.31508L, 1303180.02451L, 5009688.40906L},
    {{1.00000006385162L, 2.59607056848244e-8L, -5.25612673372502e-8L},
     {-2.59607105895973e-8L, 1.00000006385162L, -9.33153540173156e-8L},
     {5.25612649147177e-8L, 9.33153553818432e-8L, 1.00000006385162L}},
};

// Into ETRF2005 at epoch 2008.13.
inline constexpr FrameTransformParameters kToEtrf2005 = {
    {3706022.6461L, 1320803.72107L, 4998443.18299L},
    {3706022.6601L, 1320803.73626L, 4998443.19778L},
    {{1.00000000167956L, -2.18278995153542e-9L, 9.57198025512507e-9L},
     {2.1827899040885e-9L, 1.00000000167956L, 4.95685563559993e-9L},
     {-9.57198026594485e-9L, -4.95685561470631e-9L, 1.00000000167956L}},
};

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
