#include "core/FrameTransform.h"

#include <gtest/gtest.h>

namespace ortava {
namespace {

// Offsets of 1000 m from the source centroid bring out one matrix column each;
// a transposed matrix or swapped centroids miss by far more than the tolerance.
TEST(FrameTransformTest, MapsCentroidAndOffsetsThroughTheMatrixRows) {
  const struct {
    const char* name;
    const FrameTransformParameters& set;
    Cartesian source;
    Cartesian offset;
    Cartesian expected;
  } cases[] = {
      {"set 1, centroid",
       kToEtrf89PL,
       {3696587.27931L, 1303179.98608L, 5009688.35106L},
       {0, 0, 0},
       {3696587.31508L, 1303180.02451L, 5009688.40906L}},
      {"set 1, X + 1000",
       kToEtrf89PL,
       {3696587.27931L, 1303179.98608L, 5009688.35106L},
       {1000, 0, 0},
       {3696587.31508L + 1000.00006385162L, 1303180.02451L - 2.59607105895973e-5L,
        5009688.40906L + 5.25612649147177e-5L}},
      {"set 1, Y + 1000",
       kToEtrf89PL,
       {3696587.27931L, 1303179.98608L, 5009688.35106L},
       {0, 1000, 0},
       {3696587.31508L + 2.59607056848244e-5L, 1303180.02451L + 1000.00006385162L,
        5009688.40906L + 9.33153553818432e-5L}},
      {"set 1, Z + 1000",
       kToEtrf89PL,
       {3696587.27931L, 1303179.98608L, 5009688.35106L},
       {0, 0, 1000},
       {3696587.31508L - 5.25612673372502e-5L, 1303180.02451L - 9.33153540173156e-5L,
        5009688.40906L + 1000.00006385162L}},
      {"set 2, centroid",
       kToEtrf2005,
       {3706022.6461L, 1320803.72107L, 4998443.18299L},
       {0, 0, 0},
       {3706022.6601L, 1320803.73626L, 4998443.19778L}},
      {"set 2, X + 1000",
       kToEtrf2005,
       {3706022.6461L, 1320803.72107L, 4998443.18299L},
       {1000, 0, 0},
       {3706022.6601L + 1000.00000167956L, 1320803.73626L + 2.1827899040885e-6L,
        4998443.19778L - 9.57198026594485e-6L}},
      {"set 2, Y + 1000",
       kToEtrf2005,
       {3706022.6461L, 1320803.72107L, 4998443.18299L},
       {0, 1000, 0},
       {3706022.6601L - 2.18278995153542e-6L, 1320803.73626L + 1000.00000167956L,
        4998443.19778L - 4.95685561470631e-6L}},
      {"set 2, Z + 1000",
       kToEtrf2005,
       {3706022.6461L, 1320803.72107L, 4998443.18299L},
       {0, 0, 1000},
       {3706022.6601L + 9.57198025512507e-6L, 1320803.73626L + 4.95685563559993e-6L,
        4998443.19778L + 1000.00000167956L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cartesian moved =
        FrameTransform(c.set, {c.source.X + c.offset.X, c.source.Y + c.offset.Y, c.source.Z + c.offset.Z});
    EXPECT_NEAR(double(moved.X), double(c.expected.X), 1e-9);
    EXPECT_NEAR(double(moved.Y), double(c.expected.Y), 1e-9);
    EXPECT_NEAR(double(moved.Z), double(c.expected.Z), 1e-9);
  }
}

}  // namespace
}  // namespace ortava
