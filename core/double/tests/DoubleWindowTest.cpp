// The double computation held to the exact one on three sets of points: at
// random over the area, on the area's limits and the grid's nodes, and with
// values placed δ from the rounding boundaries of their printed decimals.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/double/DoubleKernel.h"
#include "core/double/ErrorWindow.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

constexpr int kDecimals = 3;

// A point and the height of its record; the value is H − N′ (task 2's form).
struct Point {
  long double B, L, H;
  long double boundary = 0;  // for the tie set: where the value was placed near
  long double offset = 0;    // and how far from it
};

enum class Model { Smooth, Random };

std::int32_t Hashed(std::uint64_t n) {
  n ^= n >> 33;
  n *= 0xff51afd7ed558ccdULL;
  n ^= n >> 33;
  n *= 0xc4ceb9fe1a85ec53ULL;
  n ^= n >> 33;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

const GeoidGrid& GridOf(Model model) {
  static GeoidGrid* grids[2] = {};
  GeoidGrid*& grid = grids[static_cast<int>(model)];
  if (grid == nullptr) {
    test_support::TemporaryFolder folder;
    const auto file = folder / kModelFileName;
    if (model == Model::Smooth) {
      // 25 to 45 m, in slopes and waves of a few centimetres a cell, as a real model.
      test_support::WriteModelFile(file, [](int r, int k) {
        return static_cast<std::int32_t>(2500000 + 1500 * r + 800 * k + 40000 * std::sin(r * 0.05) +
                                         30000 * std::cos(k * 0.03));
      });
    } else {
      test_support::WriteModelFile(file, [](int r, int k) {
        return Hashed(static_cast<std::uint64_t>(r) * kGridColumns + static_cast<std::uint64_t>(k));
      });
    }
    grid = new GeoidGrid();
    EXPECT_TRUE(grid->LoadModel(file, [] {}).complete());
  }
  return *grid;
}

// Arc-seconds of the area's margin: B from 47°59′24″ to 56°00′36″, L from 12°59′24″ to 25°00′36″.
constexpr long double kSouth = 172764, kNorth = 201636, kWest = 46764, kEast = 90036;

std::vector<Point> RandomSet(std::mt19937_64& random, int count) {
  std::uniform_real_distribution<long double> B(kSouth, kNorth), L(kWest, kEast), H(-50, 1500);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points.push_back({B(random), L(random), H(random)});
  return points;
}

// The limits of the area and the nodes, exactly and a little off each way,
// with ordinary, huge and negative heights.
std::vector<Point> EdgeSet(std::mt19937_64& random) {
  std::vector<long double> Bs = {kSouth, kNorth, 172800, 201600, 187236, 187200},
                           Ls = {kWest, kEast, 46800, 90000, 68436};
  std::uniform_int_distribution<int> row(0, kGridRows - 1), column(0, kGridColumns - 1);
  for (int i = 0; i < 20; ++i) {
    Bs.push_back(172800 + 36.0L * row(random));
    Ls.push_back(46800 + 36.0L * column(random));
  }
  std::vector<Point> points;
  for (long double B : Bs) {
    for (long double L : Ls) {
      for (long double off : {0.0L, 1e-12L, -1e-12L, 1e-8L, -1e-8L, 1e-6L, -1e-6L, 1e-4L, -1e-4L}) {
        for (long double H : {0.0L, 31.5L, -120.25L, 1e8L, -1e6L}) {
          points.push_back({B + off, L - off, H});
        }
      }
    }
  }
  return points;
}

// N′ of a point, exactly.
std::optional<long double> ExactAdjusted(const GeoidGrid& grid, FrameOption frame, const Point& point) {
  const std::optional<long double> N = grid.InterpolateN(point.B, point.L);
  if (!N) return std::nullopt;
  return AdjustToFrame(frame, point.B, point.L, *N);
}

// Values placed δ from the boundary halfway between two printed values, for
// δ from 0 to 1e-6 m either way.
std::vector<Point> TieSet(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame, int count) {
  std::vector<Point> points;
  std::uniform_int_distribution<int> thousandths(-200000, 2000000);
  for (const Point& at : RandomSet(random, count)) {
    const std::optional<long double> adjusted = ExactAdjusted(grid, frame, at);
    if (!adjusted) continue;
    const long double boundary = (thousandths(random) + 0.5L) / 1000;
    for (long double offset :
         {0.0L,  1e-13L, -1e-13L, 1e-11L, -1e-11L, 1e-10L, -1e-10L, 1e-9L,  -1e-9L, 3e-9L, -3e-9L,
          1e-8L, -1e-8L, 3e-8L,   -3e-8L, 1e-7L,   -1e-7L, 3e-7L,   -3e-7L, 1e-6L,  -1e-6L}) {
      // H − N′ = boundary + offset, to the last bits of the extended sum.
      points.push_back({at.B, at.L, boundary + offset + *adjusted, boundary, offset});
    }
  }
  return points;
}

// The magnitude's digits at `kDecimals` decimals, rounded to nearest: what
// the result file prints for a value this far from a boundary.
std::uint64_t PrintedDigits(long double value) {
  char text[64];
  const char* end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, kDecimals).ptr;
  std::uint64_t digits = 0;
  for (const char* c = text; c != end; ++c) {
    if (*c != '.') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  return digits;
}

// What lane `i` of the kernel decided, against the scalar window on its N′:
// the value's bits, and the same digits or none.
void ExpectKernelsDecision(const FrameLanes& lanes, std::size_t i, FrameOption frame) {
  double adjusted = lanes.N[i], bound = InterpolationBound(lanes.largestNode[i]);
  bool kept = lanes.usable[i] != 0;
  if (frame != FrameOption::Etrf2000) {
    adjusted = lanes.adjusted[i];
    kept = kept && AdjustmentSettled(adjusted, lanes.lastCorrection[i]);
    bound = AdjustedBound(bound, lanes.N[i], adjusted);
  }
  const double height = lanes.value == LaneValue::HeightAnomaly ? 0.0 : lanes.height[i];
  const double value = lanes.value == LaneValue::HeightAnomaly ? adjusted
                       : lanes.value == LaneValue::HeightLessN ? height - adjusted
                                                               : height + adjusted;
  const std::optional<DecidedDigits> digits =
      kept ? DecideDigits(value, ValueBound(bound, height, value), lanes.decimals) : std::nullopt;
  if (kept) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lanes.result[i]), std::bit_cast<std::uint64_t>(value)) << value;
  }
  EXPECT_EQ(lanes.digits[i], digits ? static_cast<double>(digits->digits) : -1.0)
      << "value " << value << " of kind " << int(lanes.value);
}

struct Tally {
  std::size_t points = 0, decided = 0, fellBackNearTie = 0, tiesWithinWindow = 0;
  double largestRatio = 0;  // |double − exact| / W
};

// What one set gives with `kernel`: N′ of every kernel must be the same
// bits; `adjustedOf` collects them for that check.
void Check(Model model, FrameOption frame, DoubleKernel kernel, const std::vector<Point>& points,
           Tally& tally, std::vector<double>& adjustedOf) {
  const GeoidGrid& grid = GridOf(model);
  adjustedOf.resize(points.size());
  for (std::size_t first = 0; first < points.size(); first += FrameLanes::kCount) {
    FrameLanes lanes{};
    for (std::size_t i = 0; i < FrameLanes::kCount; ++i) {
      const bool point = first + i < points.size();
      lanes.B[i] = point ? static_cast<double>(points[first + i].B) : 187200;  // fills the call up
      lanes.L[i] = point ? static_cast<double>(points[first + i].L) : 68400;
      lanes.height[i] = point ? static_cast<double>(points[first + i].H) : 0;
    }
    lanes.decimals = kDecimals;
    // The kernel's own decision of each kind of value is the scalar one's.
    for (const LaneValue kind : {LaneValue::HeightAnomaly, LaneValue::HeightPlusN, LaneValue::HeightLessN}) {
      lanes.value = kind;
      ComputeInDouble(kernel, grid, frame, lanes);
      for (std::size_t i = 0; i < FrameLanes::kCount && first + i < points.size(); ++i)
        ExpectKernelsDecision(lanes, i, frame);
    }
    for (std::size_t i = 0; i < FrameLanes::kCount && first + i < points.size(); ++i) {
      const Point& point = points[first + i];
      ++tally.points;
      const std::optional<long double> exact = ExactAdjusted(grid, frame, point);
      if (lanes.usable[i] == 0) continue;  // left to the exact way
      EXPECT_TRUE(exact.has_value()) << "a point outside the area passed the double interpolation";
      if (!exact) continue;
      double adjusted = lanes.N[i], bound = InterpolationBound(lanes.largestNode[i]);
      if (frame != FrameOption::Etrf2000) {
        adjusted = lanes.adjusted[i];
        bound = AdjustedBound(bound, lanes.N[i], adjusted);
      }
      adjustedOf[first + i] = adjusted;
      if (frame != FrameOption::Etrf2000 && !AdjustmentSettled(adjusted, lanes.lastCorrection[i])) continue;
      tally.largestRatio =
          std::max(tally.largestRatio,
                   static_cast<double>(std::fabs(static_cast<long double>(adjusted) - *exact)) / bound);
      const long double exactValue = point.H - *exact;
      const double value = static_cast<double>(point.H) - adjusted;
      const double valueBound = ValueBound(bound, static_cast<double>(point.H), value);
      tally.largestRatio =
          std::max(tally.largestRatio,
                   static_cast<double>(std::fabs(static_cast<long double>(value) - exactValue)) / valueBound);
      const std::optional<DecidedDigits> digits = DecideDigits(value, valueBound, kDecimals);
      const bool nearTie =
          point.boundary != 0 && std::fabs(point.offset) <= static_cast<long double>(valueBound);
      tally.tiesWithinWindow += nearTie;
      if (nearTie) {
        EXPECT_FALSE(digits.has_value())
            << "decided " << static_cast<double>(point.offset) << " m from a boundary, W = " << valueBound;
        tally.fellBackNearTie += !digits;
      }
      if (!digits) continue;
      ++tally.decided;
      EXPECT_EQ(digits->digits, PrintedDigits(exactValue)) << static_cast<double>(exactValue);
      EXPECT_EQ(digits->negative, std::signbit(exactValue)) << static_cast<double>(exactValue);
    }
  }
}

struct Case {
  Model model;
  FrameOption frame;
};

class DoubleWindowTest : public testing::TestWithParam<Case> {};

TEST_P(DoubleWindowTest, EveryKernelDecidesOnlyTheExactDigitsAndStaysWithinHalfTheBound) {
  const auto [model, frame] = GetParam();
  std::mt19937_64 random(20270103);
  const std::vector<Point> randomSet = RandomSet(random, 4000);
  const std::vector<Point> edgeSet = EdgeSet(random);
  const std::vector<Point> tieSet = TieSet(random, GridOf(model), frame, 400);
  // N′ of the first kernel on each set, which every other must give bit for bit.
  std::vector<double> reference[3], adjusted;
  for (DoubleKernel kernel : AvailableDoubleKernels()) {
    SCOPED_TRACE(std::string(DoubleKernelName(kernel)));
    Tally randomTally, edgeTally, tieTally;
    const std::pair<const std::vector<Point>*, Tally*> sets[3] = {
        {&randomSet, &randomTally}, {&edgeSet, &edgeTally}, {&tieSet, &tieTally}};
    for (std::size_t k = 0; k < 3; ++k) {
      Check(model, frame, kernel, *sets[k].first, *sets[k].second, adjusted);
      if (reference[k].empty()) reference[k] = adjusted;
      EXPECT_EQ(std::memcmp(adjusted.data(), reference[k].data(), adjusted.size() * sizeof(double)), 0);
    }
    // The guard of the window: a bound that is too tight shows here first.
    for (const Tally* tally : {&randomTally, &edgeTally, &tieTally}) EXPECT_LE(tally->largestRatio, 0.5);
    // Nearly every random point is decided, and the tie set reaches into the window.
    EXPECT_GE(randomTally.decided, randomTally.points * 99 / 100);
    EXPECT_GT(tieTally.tiesWithinWindow, 0u);
    EXPECT_EQ(tieTally.fellBackNearTie, tieTally.tiesWithinWindow);
  }
}

INSTANTIATE_TEST_SUITE_P(ModelsAndFrames, DoubleWindowTest,
                         testing::Values(Case{Model::Smooth, FrameOption::Etrf89PL},
                                         Case{Model::Smooth, FrameOption::Etrf2005},
                                         Case{Model::Smooth, FrameOption::Etrf2000},
                                         Case{Model::Random, FrameOption::Etrf89PL},
                                         Case{Model::Random, FrameOption::Etrf2000}));

}  // namespace
}  // namespace ortava
