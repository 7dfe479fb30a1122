/*
 * Moves a Cartesian point between frames: its offset from the source centroid is multiplied by a
 * near-identity matrix and added to the target centroid. The two constant sets hold the numbers
 * for one target frame each, and the function works with either.
 */
#include "FrameTransform.h"

namespace ortava {

const FrameTransformParameters kToEtrf89PL = {
    {3696587.27931L, 1303179.98608L, 5009688.35106L},
    {3696587.31508L, 1303180.02451L, 5009688.40906L},
    {{1.00000006385162L, 2.59607056848244e-8L, -5.25612673372502e-8L},
     {-2.59607105895973e-8L, 1.00000006385162L, -9.33153540173156e-8L},
     {5.25612649147177e-8L, 9.33153553818432e-8L, 1.00000006385162L}},
};

const FrameTransformParameters kToEtrf2005 = {
    {3706022.6461L, 1320803.72107L, 4998443.18299L},
    {3706022.6601L, 1320803.73626L, 4998443.19778L},
    {{1.00000000167956L, -2.18278995153542e-9L, 9.57198025512507e-9L},
     {2.1827899040885e-9L, 1.00000000167956L, 4.95685563559993e-9L},
     {-9.57198026594485e-9L, -4.95685561470631e-9L, 1.00000000167956L}},
};

Cartesian FrameTransform(const FrameTransformParameters& set, const Cartesian& point) {
  const long double dX = point.X - set.sourceCentroid.X;
  const long double dY = point.Y - set.sourceCentroid.Y;
  const long double dZ = point.Z - set.sourceCentroid.Z;
  const auto& M = set.matrix;
  // At the source centroid all differences are zero and the result is exactly the target centroid:
  // for kToEtrf89PL, X goes from 3696587.27931 to 3696587.31508. The parentheses fix the order of
  // rounding.
  return {((dX * M[0][0] + dY * M[0][1]) + dZ * M[0][2]) + set.targetCentroid.X,
          ((dX * M[1][0] + dY * M[1][1]) + dZ * M[1][2]) + set.targetCentroid.Y,
          ((dX * M[2][0] + dY * M[2][1]) + dZ * M[2][2]) + set.targetCentroid.Z};
}

}  // namespace ortava
