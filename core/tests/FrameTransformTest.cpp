#include "core/FrameTransform.h"

#include <cstddef>
#include <iterator>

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

// The same transforms computed by PROJ 9.1.1's cct, as two affine steps with
// the parameters of each set as the frames' definitions give them:
//   cct -d 9 +proj=pipeline +step +proj=affine +xoff=-cX +yoff=-cY +zoff=-cZ
//       +step +proj=affine +s11=M11 +s12=M12 ... +s33=M33 +xoff=tX +yoff=tY +zoff=tZ
// The points are those of 30 m above GRS80 at 48°N 13°E, 52°N 19°E, 56°N 25°E,
// 54.9°N 14.1°E and 49°N 24.2°E (cct +proj=cart +ellps=GRS80), to the
// millimetre. cct computes in double, to about 1e-9 m; a parameter that moves
// any of them by more than the 5e-9 m allowed (a centroid wrong in its last
// digit, a matrix entry in its eleventh) fails.
TEST(FrameTransformTest, AgreesWithProjOverTheModelsArea) {
  const Cartesian points[] = {
      {4166150.993L, 961831.744L, 4716898.624L},  {3720595.679L, 1281103.830L, 5002826.986L},
      {3239922.780L, 1510800.804L, 5264467.107L}, {3564982.047L, 895461.597L, 5195014.910L},
      {3824022.195L, 1718583.717L, 4790581.389L},
  };
  const struct {
    const char* name;
    const FrameTransformParameters& set;
    Cartesian moved[5];
  } cases[] = {
      {"set 1",
       kToEtrf89PL,
       {{4166151.065280161L, 961831.775765931L, 4716898.656132733L},
        {3720595.716090505L, 1281103.867037397L, 5002827.042763758L},
        {3239922.778609720L, 1510800.843767491L, 5264467.176639383L},
        {3564982.054041137L, 895461.595519272L, 5195014.934869678L},
        {3824022.261207639L, 1718583.799091944L, 4790581.478471353L}}},
      {"set 2",
       kToEtrf2005,
       {{4166151.005861435L, 961831.758195873L, 4716898.635692162L},
        {3720595.693153094L, 1281103.845176861L, 5002827.000854657L},
        {3239922.795348809L, 1510800.819810356L, 5264467.125756514L},
        {3564982.063573127L, 895461.612142128L, 5195014.928578552L},
        {3824022.206340268L, 1718583.732085323L, 4790581.400339657L}}},
  };
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < std::size(points); ++i) {
      SCOPED_TRACE(::testing::Message() << c.name << ", point " << i);
      const Cartesian moved = FrameTransform(c.set, points[i]);
      EXPECT_NEAR(double(moved.X), double(c.moved[i].X), 5e-9);
      EXPECT_NEAR(double(moved.Y), double(c.moved[i].Y), 5e-9);
      EXPECT_NEAR(double(moved.Z), double(c.moved[i].Z), 5e-9);
    }
  }
}

}  // namespace
}  // namespace ortava
