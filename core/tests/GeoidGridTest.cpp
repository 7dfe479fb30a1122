/*
 * Checks the interpolation of N between the nodes of the geoid grid, and the conversion to arc
 * seconds that feeds it. A position becomes a row coordinate R = (B - 48°) / 36" and a column
 * coordinate S = (L - 13°) / 36"; the cell they select gives four nodes, whose weighted sum is N.
 * Two grids, one patterned and one constant, are loaded once and only read by the tests that share
 * them. R must lie between -1 and 801 and S between -1 and 1201, or no value comes back.
 */
#include "core/GeoidGrid.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "core/tests/PatternModel.h"

namespace ortava {
namespace {

using test_support::PatternValue;

// An angle as a record gives it.
struct Dms {
  std::int32_t degrees;
  std::int32_t minutes;
  long double seconds;
  // Each part is added with its own sign; the degrees do not pass theirs on. {0, -30, 0.5} is
  // -1800 + 0.5 = -1799.5 arc seconds.
  long double ArcSeconds() const { return ToArcSeconds(degrees, minutes, seconds); }
};

// Stored values count hundred-thousandths of a metre, so 3000000 is 30 m. The product stays in
// long double to allow an exact comparison on a node.
long double NodeN(int r, int k) { return PatternValue(r, k) * 0.00001L; }

class InterpolateNTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder and both files go when this function returns. The grids stay usable because
    // LoadModel gives them values of their own.
    test_support::TemporaryFolder folder;
    pattern_ = new GeoidGrid;
    constant_ = new GeoidGrid;
    const auto patternFile = folder.path() / "pattern.bin";
    const auto constantFile = folder.path() / "constant.bin";
    test_support::WriteModelFile(patternFile, test_support::PatternValues(kGridValues));
    test_support::WriteConstantModel(constantFile, 3000000);
    ASSERT_TRUE(pattern_->LoadModel(patternFile, [] {}).complete());
    ASSERT_TRUE(constant_->LoadModel(constantFile, [] {}).complete());
  }
  static void TearDownTestSuite() {
    delete pattern_;
    delete constant_;
  }
  static GeoidGrid* pattern_;   // PatternValue at every node
  static GeoidGrid* constant_;  // 30 m at every node
};

GeoidGrid* InterpolateNTest::pattern_ = nullptr;
GeoidGrid* InterpolateNTest::constant_ = nullptr;

TEST_F(InterpolateNTest, OnANodeGivesThatNode) {
  // Nodes are 36" apart, so 50°N is row (50 - 48) * 100 = 200 and 20°E is column 700. No cell
  // starts at the far corner, so the last one, (799, 1199), serves with u = v = 1. In the last
  // case R comes out just under 401, which selects row 400 with u just under 1 and leaves a tiny
  // rounding error.
  const struct {
    const char* name;
    Dms B, L;
    int r, k;
    long double tolerance;  // 0: bit for bit
  } cases[] = {
      {"origin", {48, 0, 0}, {13, 0, 0}, 0, 0, 0},
      {"inner node", {50, 0, 0}, {20, 0, 0}, 200, 700, 0},
      {"far corner, clamped to the last cell", {56, 0, 0}, {25, 0, 0}, 800, 1200, 0},
      {"node that rounds into the cell below", {52, 0, 36}, {19, 0, 0}, 401, 600, 1e-15L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto N = pattern_->InterpolateN(c.B.ArcSeconds(), c.L.ArcSeconds());
    ASSERT_TRUE(N.has_value());
    if (c.tolerance == 0) {
      EXPECT_EQ(*N, NodeN(c.r, c.k));
    } else {
      EXPECT_NEAR(double(*N), double(NodeN(c.r, c.k)), double(c.tolerance));
    }
  }
}

TEST_F(InterpolateNTest, WorkedCell) {
  // u = 0.25 and v = 0.5 in cell (100, 600).
  const auto N = pattern_->InterpolateN(Dms{49, 0, 9}.ArcSeconds(), Dms{19, 0, 18}.ArcSeconds());
  ASSERT_TRUE(N.has_value());
  // 0.375 * 30 + 0.125 * 30.004 + 0.125 * 30.007 + 0.375 * 30.002 = 30.002125. Doubles near 30 are
  // about 3.6e-15 apart, so this tolerance asks for the very same double.
  EXPECT_NEAR(double(*N), 30.002125, 1e-17);
}

TEST_F(InterpolateNTest, TraceHoldsTheStepsOfTheSameInterpolation) {
  const long double B = Dms{49, 0, 9}.ArcSeconds(), L = Dms{19, 0, 18}.ArcSeconds();
  InterpolationTrace trace;
  const auto N = pattern_->InterpolateN(B, L, trace);
  ASSERT_TRUE(N.has_value());
  EXPECT_EQ(*N, *pattern_->InterpolateN(B, L));
  EXPECT_NEAR(double(trace.R), 100.25, 1e-15);
  EXPECT_NEAR(double(trace.S), 600.5, 1e-15);
  EXPECT_EQ(trace.I, 100);
  EXPECT_EQ(trace.J, 600);
  EXPECT_EQ(trace.u, trace.R - 100);
  EXPECT_EQ(trace.v, trace.S - 600);
  // The nodes run round the cell and not row by row: (I, J), (I+1, J), (I+1, J+1), (I, J+1).
  // Weights and terms keep the same order.
  EXPECT_EQ(trace.nodes[0], 3000000 * 0.00001L);       // value(100, 600)
  EXPECT_NEAR(double(trace.nodes[1]), 30.004, 1e-15);  // (101, 600)
  EXPECT_NEAR(double(trace.nodes[2]), 30.007, 1e-15);  // (101, 601)
  EXPECT_NEAR(double(trace.nodes[3]), 30.002, 1e-15);  // (100, 601)
  for (std::size_t corner = 0; corner < 4; ++corner) {
    EXPECT_NEAR(double(trace.weights[corner] * trace.nodes[corner]), double(trace.terms[corner]), 1e-15)
        << corner;
  }
  // Floating-point sums depend on the order of the additions, so an exact match with N needs the
  // terms added from first to last.
  EXPECT_EQ(((trace.terms[0] + trace.terms[1]) + trace.terms[2]) + trace.terms[3], *N);

  InterpolationTrace outside;
  // R and S are recorded even when no value is returned. Here R is (-187200 - 172800) / 36 =
  // -10000, and S is unchanged because the longitude is.
  EXPECT_FALSE(pattern_->InterpolateN(Dms{-52, 0, 0}.ArcSeconds(), L, outside));
  EXPECT_LT(outside.R, -1);
  EXPECT_EQ(outside.S, trace.S);
}

TEST_F(InterpolateNTest, StripsOutsideTheGridExtrapolateTheEdgeCell) {
  // 47°59'42" lies 18" south of row 0, so u = -18 / 36 = -0.5 and the weights are 1 - u = 1.5 for
  // row 0 and u = -0.5 for row 1. In the north R = 800.5 falls to cell 799 with u = 1.5, which
  // gives row 799 the weight -0.5 and row 800 the weight 1.5.
  const struct {
    const char* name;
    Dms B, L;
    long double expected;
  } cases[] = {
      {"south, u = -0.5", {47, 59, 42}, {19, 0, 0}, 1.5L * NodeN(0, 600) - 0.5L * NodeN(1, 600)},
      {"north, u = 1.5", {56, 0, 18}, {19, 0, 0}, 1.5L * NodeN(800, 600) - 0.5L * NodeN(799, 600)},
      {"west, v = -0.5", {50, 0, 0}, {12, 59, 42}, 1.5L * NodeN(200, 0) - 0.5L * NodeN(200, 1)},
      {"east, v = 1.5", {50, 0, 0}, {25, 0, 18}, 1.5L * NodeN(200, 1200) - 0.5L * NodeN(200, 1199)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto N = pattern_->InterpolateN(c.B.ArcSeconds(), c.L.ArcSeconds());
    ASSERT_TRUE(N.has_value());
    EXPECT_NEAR(double(*N), double(c.expected), 1e-12);
  }
}

TEST_F(InterpolateNTest, ConstantGridGivesItsValueThroughoutTheAllowedArea) {
  // The four weights add up to 1 for any u and v, so a constant grid must give its constant even
  // where some weights are negative. On paper the two limit cases are R = -1 and R = 801; rounding
  // leaves them just inside, so they are still answered.
  const struct {
    const char* name;
    Dms B, L;
  } cases[] = {
      {"inside a cell", {52, 13, 7.25L}, {19, 41, 3.5L}},
      {"south strip", {47, 59, 42}, {19, 0, 0}},
      {"north strip", {56, 0, 18}, {19, 0, 0}},
      {"west strip", {52, 0, 0}, {12, 59, 42}},
      {"east strip", {52, 0, 0}, {25, 0, 18}},
      {"south-west corner of the area", {47, 59, 24.1L}, {12, 59, 24.1L}},
      {"north-east corner of the area", {56, 0, 35.9L}, {25, 0, 35.9L}},
      {"southern limit, R = -0.99999999999999985", {47, 59, 24}, {19, 0, 0}},
      {"northern limit, R = 800.99999999999999983", {56, 0, 36}, {19, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto N = constant_->InterpolateN(c.B.ArcSeconds(), c.L.ArcSeconds());
    ASSERT_TRUE(N.has_value());
    EXPECT_NEAR(double(*N), 30.0, 1e-17);
  }
}

TEST_F(InterpolateNTest, OutsideTheAllowedAreaGivesNothing) {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  // The limits themselves are excluded, as S = 1201 shows. Huge and infinite values must be
  // refused before R or S becomes an integer, because that conversion is undefined out of range.
  // NaN makes every ordering comparison false, so the check has to ask whether the position is
  // inside, not whether it is outside.
  const struct {
    const char* name;
    Dms B, L;
  } cases[] = {
      {"just south", {47, 59, 23.9L}, {19, 0, 0}},
      {"just north", {56, 0, 36.1L}, {19, 0, 0}},
      {"western limit, S = -1.00000000000000002", {52, 0, 0}, {12, 59, 24}},
      {"eastern limit, S = 1201 exactly", {52, 0, 0}, {25, 0, 36}},
      {"southern latitude", {-52, 0, 0}, {19, 0, 0}},
      {"seconds of 1e30 in B", {52, 0, 1e30L}, {19, 0, 0}},
      {"seconds of 1e30 in L", {52, 0, 0}, {19, 0, 1e30L}},
      {"seconds of -1e30", {52, 0, -1e30L}, {19, 0, -1e30L}},
      {"largest degrees", {INT32_MAX, INT32_MAX, 0}, {INT32_MIN, INT32_MIN, 0}},
      {"infinite seconds", {52, 0, kInfinity}, {19, 0, 0}},
      {"NaN seconds", {52, 0, 0}, {19, 0, std::numeric_limits<long double>::quiet_NaN()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(pattern_->InterpolateN(c.B.ArcSeconds(), c.L.ArcSeconds()).has_value());
  }
}

TEST(ToArcSecondsTest, FormsTheWholeBracketWithoutOverflow) {
  // 2147483647 * 3600 would overflow 32 bits. The full sum, 2147483647 * 3660 = 7859790148020,
  // needs 43 bits and leaves room for the 0.25 in a 64-bit significand, so the results can be
  // compared exactly.
  const struct {
    Dms angle;
    long double expected;
  } cases[] = {
      {{48, 0, 0}, 172800},
      {{49, 0, 9}, 176409},
      {{19, 0, 18.5L}, 68418.5L},
      {{-52, 0, 0}, -187200},
      {{0, -30, 0.5L}, -1799.5L},
      {{INT32_MAX, INT32_MAX, 0.25L}, 7859790148020.25L},
      {{INT32_MIN, INT32_MIN, 0}, -7859790151680.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.angle.ArcSeconds(), c.expected);
  }
}

}  // namespace
}  // namespace ortava
