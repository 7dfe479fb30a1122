/*
 * Checks how a height N from the geoid model is carried into a chosen reference frame, and how the
 * frames are numbered and labelled. For Etrf2000 the height must come back untouched; for the
 * other two the point goes to Cartesian coordinates, through that frame's transform and back to a
 * height. The forms of AdjustToFrame are tied together: the traced one and the one over spans must
 * give the same result as the plain one, which is itself held to worked values. Angles are passed
 * in arc seconds, heights in metres.
 */
#include "core/FrameAdjustment.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/FrameTransform.h"
#include "core/GeoidGrid.h"
#include "core/Grs80.h"

namespace ortava {
namespace {

TEST(FrameOptionTest, OnlyTheNumbersOneToThreeAreOptions) {
  EXPECT_EQ(FrameOptionFromNumber(1), FrameOption::Etrf89PL);
  EXPECT_EQ(FrameOptionFromNumber(2), FrameOption::Etrf2005);
  EXPECT_EQ(FrameOptionFromNumber(3), FrameOption::Etrf2000);
  // The result is an optional, so a number outside the options gives no value here, whereas
  // FrameLabel and AdjustToFrame throw when they are handed a FrameOption cast from such a number.
  for (int number : {0, 4, -1, 49}) EXPECT_FALSE(FrameOptionFromNumber(number).has_value()) << number;
}

TEST(FrameLabelTest, LabelsOfTheThreeFrames) {
  EXPECT_EQ(FrameLabel(FrameOption::Etrf89PL), " ETRF-89(PL)");
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2005), " ETRF-2005 ep.2008.13");
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2000), " ETRF-2000 ep.2011 ");
  // The blanks count: the leading one in each label and the trailing one after 2011 belong to the
  // text, so " ETRF-89(PL)" is 1 + 11 = 12 characters long.
  EXPECT_EQ(FrameLabel(FrameOption::Etrf89PL).size(), 12u);
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2005).size(), 21u);
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2000).size(), 19u);
}

TEST(AdjustToFrameTest, ModelFrameReturnsNBitForBit) {
  // A plain == would not do for these: it takes -0.0 for 0.0 and never finds NaN equal to itself.
  // 1e-4000 lies below the range of double, so a detour through double would turn it into 0.
  const long double values[] = {30.002125L, -0.0L, 1e-4000L, 12345.678901234567891L,
                                std::numeric_limits<long double>::quiet_NaN()};
  for (const long double N : values) {
    // N has to come back even with a meaningless longitude of 1e30 arc seconds, since the position
    // plays no part for this frame.
    const long double adjusted = AdjustToFrame(FrameOption::Etrf2000, ToArcSeconds(52, 0, 0), 1e30L, N);
    EXPECT_EQ(std::memcmp(&adjusted, &N, 10), 0) << N;  // the 80 bits of the x87 format
  }
}

TEST(AdjustToFrameTest, WorkedValuesForThirtyMetres) {
  const struct {
    int B, L;  // whole degrees
    long double etrf89, etrf2005;
  } cases[] = {
      {52, 19, 30.0737L, 30.0230L},
      {48, 13, 30.0758L, 30.0192L},
      {56, 25, 30.0664L, 30.0271L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.B << "°N " << c.L << "°E");
    const long double B = ToArcSeconds(c.B, 0, 0);
    const long double L = ToArcSeconds(c.L, 0, 0);
    // The expected values have four decimals, so the tolerance is half a unit of the last one. At
    // 52°N 19°E a height of 30 m rises by 73.7 mm in Etrf89PL and by 23.0 mm in Etrf2005.
    EXPECT_NEAR(double(AdjustToFrame(FrameOption::Etrf89PL, B, L, 30)), double(c.etrf89), 0.00005);
    EXPECT_NEAR(double(AdjustToFrame(FrameOption::Etrf2005, B, L, 30)), double(c.etrf2005), 0.00005);
  }
}

// The independent values are computed with mpmath at 40 digits from the
// definitions: the point on GRS80 by its closed form, the transforms exactly,
// and the height through the latitude found by the fixed-point iteration
// phi = atan(Z / (p (1 - e2 Nv / (Nv + h)))), not by the program's Newton
// steps on the meridian; PROJ's cct agrees with the moved points to 1e-9 m.
TEST(AdjustToFrameTest, TraceHoldsTheStepsOfTheSameAdjustment) {
  const long double B = ToArcSeconds(51, 32, 19.85593L), L = ToArcSeconds(19, 36, 3.24319L);
  const Cartesian independentBefore = {3744927.242703699263L, 1333574.957219068648L, 4971078.976345381450L};
  const struct {
    FrameOption frame;
    const FrameTransformParameters& set;
    Cartesian independentAfter;
    long double independentHeight;
  } cases[] = {
      {FrameOption::Etrf89PL,
       kToEtrf89PL,
       {3744927.284378716803L, 1333574.999937744466L, 4971079.037257237483L},
       34.561028377730501339L},
      {FrameOption::Etrf2005,
       kToEtrf2005,
       {3744927.256479235296L, 1333574.972379798844L, 4971078.990653722419L},
       34.502438873121763658L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.frame));
    FrameAdjustmentTrace trace;
    const long double adjusted = AdjustToFrame(c.frame, B, L, 34.48L, trace);
    // Asking for the trace must not change the arithmetic, so the traced result, the plain result
    // and the height kept in the trace are compared exactly.
    EXPECT_EQ(adjusted, AdjustToFrame(c.frame, B, L, 34.48L));
    EXPECT_EQ(trace.height, adjusted);
    const Cartesian before = GeodeticToCartesian(B, L, 34.48L), after = FrameTransform(c.set, before);
    // The recorded points must be the very results of GeodeticToCartesian and FrameTransform,
    // hence no tolerance here; only the independent values below get one.
    EXPECT_EQ(trace.before.X, before.X);
    EXPECT_EQ(trace.before.Z, before.Z);
    EXPECT_EQ(trace.after.Y, after.Y);
    EXPECT_EQ(trace.after.Z, after.Z);
    // Extended precision keeps every step within a few nanometres.
    constexpr double kNear = 1e-8;
    EXPECT_NEAR(double(trace.before.X), double(independentBefore.X), kNear);
    EXPECT_NEAR(double(trace.before.Y), double(independentBefore.Y), kNear);
    EXPECT_NEAR(double(trace.before.Z), double(independentBefore.Z), kNear);
    EXPECT_NEAR(double(trace.after.X), double(c.independentAfter.X), kNear);
    EXPECT_NEAR(double(trace.after.Y), double(c.independentAfter.Y), kNear);
    EXPECT_NEAR(double(trace.after.Z), double(c.independentAfter.Z), kNear);
    EXPECT_NEAR(double(trace.height), double(c.independentHeight), kNear);
  }
}

// Points side by side take their own corrections: one on the ellipsoid (one
// correction), the usual heights (two), 45 m (three) and NaN (the cap), in
// every place of a group and in every remainder after the groups.
TEST(AdjustToFrameTest, ManyPointsGiveEachPointsOwnAdjustmentToTheBit) {
  const struct {
    long double B, L, N;
  } points[] = {
      {ToArcSeconds(52, 0, 0), ToArcSeconds(19, 0, 0), 0.0L},
      {ToArcSeconds(51, 32, 19.85593L), ToArcSeconds(19, 36, 3.24319L), 34.456919069653605195L},
      {ToArcSeconds(52, 0, 0), ToArcSeconds(19, 0, 0), 45.0L},
      {ToArcSeconds(47, 59, 24), ToArcSeconds(12, 59, 30), 28.5L},
      {ToArcSeconds(56, 0, 36), ToArcSeconds(25, 0, 30), -30.0L},
      {ToArcSeconds(52, 0, 0), ToArcSeconds(19, 0, 0), std::numeric_limits<long double>::quiet_NaN()},
      {ToArcSeconds(49, 0, 9), ToArcSeconds(19, 0, 18), 30.002125L},
  };
  // With seven points, starts shifted by 0 to 6 bring each point to each position. For 11 points
  // and shift 5 the first element is the NaN point and the third is number (2 + 5) % 7 = 0, the
  // one on the ellipsoid. A count of 0 passes empty spans.
  constexpr std::size_t kMost = 11;
  for (const FrameOption frame : {FrameOption::Etrf89PL, FrameOption::Etrf2005, FrameOption::Etrf2000}) {
    for (std::size_t count = 0; count <= kMost; ++count) {
      for (std::size_t shift = 0; shift < std::size(points); ++shift) {
        SCOPED_TRACE(::testing::Message()
                     << "frame " << int(frame) << ", " << count << " points from " << shift);
        long double B[kMost], L[kMost], N[kMost], adjusted[kMost];
        for (std::size_t i = 0; i < count; ++i) {
          const auto& point = points[(i + shift) % std::size(points)];
          B[i] = point.B;
          L[i] = point.L;
          N[i] = point.N;
        }
        AdjustToFrame(frame, std::span(B, count), std::span(L, count), std::span(N, count),
                      std::span(adjusted, count));
        for (std::size_t i = 0; i < count; ++i) {
          // The form for one point is the reference. Bits are compared because two NaN results
          // would fail an == even when they agree.
          const long double alone = AdjustToFrame(frame, B[i], L[i], N[i]);
          EXPECT_EQ(std::memcmp(&adjusted[i], &alone, 10), 0) << i << ": " << adjusted[i] << " " << alone;
        }
      }
    }
  }
}

TEST(AdjustToFrameTest, UnknownFrameOptionIsRejected) {
  for (const int option : {0, 4, -1}) {
    SCOPED_TRACE(option);
    // 187200 and 68400 are 52° and 19° in arc seconds, an ordinary position, so the exception can
    // only come from the frame.
    EXPECT_THROW(AdjustToFrame(static_cast<FrameOption>(option), 187200, 68400, 30), std::invalid_argument);
    EXPECT_THROW(FrameLabel(static_cast<FrameOption>(option)), std::invalid_argument);
    long double one = 30, adjusted = 0;
    EXPECT_THROW(AdjustToFrame(static_cast<FrameOption>(option), std::span(&one, 1), std::span(&one, 1),
                               std::span(&one, 1), std::span(&adjusted, 1)),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace ortava
