#include "core/FrameAdjustment.h"

#include <cstring>
#include <limits>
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
  for (int number : {0, 4, -1, 49}) EXPECT_FALSE(FrameOptionFromNumber(number).has_value()) << number;
}

TEST(FrameLabelTest, LabelsOfTheThreeFrames) {
  EXPECT_EQ(FrameLabel(FrameOption::Etrf89PL), " ETRF-89(PL)");
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2005), " ETRF-2005 ep.2008.13");
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2000), " ETRF-2000 ep.2011 ");
  EXPECT_EQ(FrameLabel(FrameOption::Etrf89PL).size(), 12u);
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2005).size(), 21u);
  EXPECT_EQ(FrameLabel(FrameOption::Etrf2000).size(), 19u);
}

TEST(AdjustToFrameTest, ModelFrameReturnsNBitForBit) {
  const long double values[] = {30.002125L, -0.0L, 1e-4000L, 12345.678901234567891L,
                                std::numeric_limits<long double>::quiet_NaN()};
  for (const long double N : values) {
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
    EXPECT_NEAR(double(AdjustToFrame(FrameOption::Etrf89PL, B, L, 30)), double(c.etrf89), 0.00005);
    EXPECT_NEAR(double(AdjustToFrame(FrameOption::Etrf2005, B, L, 30)), double(c.etrf2005), 0.00005);
  }
}

TEST(AdjustToFrameTest, TraceHoldsTheStepsOfTheSameAdjustment) {
  const long double B = ToArcSeconds(51, 32, 19.85593L), L = ToArcSeconds(19, 36, 3.24319L);
  const struct {
    FrameOption frame;
    const FrameTransformParameters& set;
  } cases[] = {{FrameOption::Etrf89PL, kToEtrf89PL}, {FrameOption::Etrf2005, kToEtrf2005}};
  for (const auto& c : cases) {
    FrameAdjustmentTrace trace;
    const long double adjusted = AdjustToFrame(c.frame, B, L, 34.48L, trace);
    EXPECT_EQ(adjusted, AdjustToFrame(c.frame, B, L, 34.48L));
    EXPECT_EQ(trace.height, adjusted);
    const Cartesian before = GeodeticToCartesian(B, L, 34.48L), after = FrameTransform(c.set, before);
    EXPECT_EQ(trace.before.X, before.X);
    EXPECT_EQ(trace.before.Z, before.Z);
    EXPECT_EQ(trace.after.Y, after.Y);
    EXPECT_EQ(trace.after.Z, after.Z);
  }
}

TEST(AdjustToFrameTest, UnknownFrameOptionIsRejected) {
  for (const int option : {0, 4, -1}) {
    SCOPED_TRACE(option);
    EXPECT_THROW(AdjustToFrame(static_cast<FrameOption>(option), 187200, 68400, 30), std::invalid_argument);
    EXPECT_THROW(FrameLabel(static_cast<FrameOption>(option)), std::invalid_argument);
  }
}

}  // namespace
}  // namespace ortava
