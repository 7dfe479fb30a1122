// The array calls of doubles against the exact single points of the same
// doubles: each value within the documented bound W of the exact one, its
// millimetres the exact value's printed field, and the exact value itself
// wherever that lies as near a rounding boundary as Model.h says. ctest runs this binary
// once with each ORTAVA_KERNEL; with "exact" every value is the exact one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"
#include "tasks/fields/OutputFields.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;

bool ExactKernel() {
  const char* const kernel = std::getenv("ORTAVA_KERNEL");
  return kernel != nullptr && std::string(kernel) == "exact";
}

std::string Printed(long double value) {
  std::string out;
  FormatFixed(out, value, 0, 3);
  return out;
}

// The bound that Model.h states, for a model whose largest |N| is `largest`.
double DocumentedBound(Frame frame, double largest, double height, double value) {
  return 2.5e-11 * largest + 2.3e-16 * (std::abs(height) + std::abs(value)) +
         (frame == Frame::Etrf2000 ? 0.0 : 1.0e-7);
}

// The distance of `value` from the nearest half millimetre.
long double FromBoundary(long double value) {
  const long double scaled = std::fabs(value) * 1000.0L;
  return std::fabs(scaled - std::floor(scaled) - 0.5L) / 1000.0L;
}

struct Points {
  std::vector<double> latitude, longitude, height;
  void Add(double B, double L, double h) {
    latitude.push_back(B);
    longitude.push_back(L);
    height.push_back(h);
  }
};

// Random points over the area and a little beyond.
void AddRandom(Points& points, std::mt19937_64& random) {
  std::uniform_real_distribution<double> B(47.98, 56.02), L(12.98, 25.02), h(-100, 2500);
  for (int i = 0; i < 20000; ++i) points.Add(B(random), L(random), h(random));
}

// The area's limits and the grid's nodes, a few units in the last place to
// either side, with huge, negative and not-a-number heights.
void AddEdges(Points& points) {
  const double heights[] = {
      0.0, 31.5, -120.25, 1e8, -1e6, std::nan(""), std::numeric_limits<double>::infinity()};
  const double latitudes[] = {47.99, 48.0, 48.01, 52.37, 55.99, 56.0, 56.01};
  const double longitudes[] = {12.99, 13.0, 13.01, 19.42, 24.99, 25.0, 25.01};
  std::size_t k = 0;
  for (double B : latitudes) {
    for (double L : longitudes) {
      for (int ulps = -3; ulps <= 3; ++ulps) {
        double b = B, l = L;
        for (int u = 0; u < std::abs(ulps); ++u) {
          b = std::nextafter(b, ulps < 0 ? 0.0 : 90.0);
          l = std::nextafter(l, ulps < 0 ? 0.0 : 90.0);
        }
        points.Add(b, L, heights[k++ % std::size(heights)]);
        points.Add(B, l, heights[k++ % std::size(heights)]);
        points.Add(b, l, heights[k++ % std::size(heights)]);
      }
    }
  }
  points.Add(std::nan(""), 19.0, 0.0);
  points.Add(52.0, std::nan(""), 0.0);
}

// Heights that put the value δ from a half millimetre, δ from 0 to 1e-6 m
// on either side; for the heights' tasks.
void AddTies(const Model& model, Frame frame, Quantity quantity, Points& points, std::mt19937_64& random) {
  std::uniform_real_distribution<double> B(48.5, 55.5), L(13.5, 24.5);
  std::uniform_int_distribution<int> millimetres(0, 1500000);
  const double deltas[] = {0, 1e-13, 1e-12, 1e-10, 1e-9, 3e-8, 1e-7, 2e-7, 5e-7, 1e-6};
  for (int i = 0; i < 300; ++i) {
    const double b = B(random), l = L(random);
    const long double N = model.HeightAnomaly(Degrees{b, l}, frame).value;
    for (double delta : deltas) {
      for (double sign : {-1.0, 1.0}) {
        const long double boundary =
            (millimetres(random) + 0.5L) / 1000.0L + static_cast<long double>(sign * delta);
        // Hn = h − N′ and He = h + N′ at that value.
        const long double h = quantity == Quantity::NormalHeight ? boundary + N : boundary - N;
        points.Add(b, l, static_cast<double>(h));
      }
    }
  }
}

struct Case {
  Quantity quantity;
  Frame frame;
  bool randomModel;
};

class LibraryFilteredArraysTest : public testing::TestWithParam<Case> {};

TEST_P(LibraryFilteredArraysTest, WithinTheBoundWithThePrintedMillimetresAndExactNearBoundaries) {
  const Case param = GetParam();
  const Quantity quantity = param.quantity;
  const Frame frame = param.frame;
  const bool randomModel = param.randomModel;
  TemporaryFolder folder;
  // The smooth model, or every node any 32-bit value (|N| up to 21 km).
  std::mt19937_64 nodes(7);
  // Captured by copy: clang before 16 cannot capture a structured binding by reference.
  test_support::WriteModelFile(folder / "model.bin", [&nodes, randomNodes = randomModel](int r, int k) {
    return randomNodes ? static_cast<std::int32_t>(nodes())
                       : 2800000 + 900 * r + 150 * k + (r * 7919 + k * 104729) % 5000;
  });
  const double largest = randomModel ? 21474.83648 : 37.05;
  const Model model(folder / "model.bin");

  std::mt19937_64 random(11u * unsigned(quantity) + unsigned(frame) + (randomModel ? 100u : 0u));
  Points points;
  AddRandom(points, random);
  AddEdges(points);
  if (quantity != Quantity::HeightAnomaly) AddTies(model, frame, quantity, points, random);
  const std::size_t count = points.latitude.size();
  std::vector<double> values(count);
  std::vector<PointStatus> statuses(count);
  model.Compute(quantity, frame,
                DegreeArrays{points.latitude.data(), points.longitude.data(), points.height.data(), count},
                values.data(), statuses.data());

  std::size_t fromTheDouble = 0, nearBoundaries = 0;
  double worst = 0;
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << points.latitude[i] << " " << points.longitude[i]
                                    << " " << points.height[i]);
    const PointResult exact = model.Compute(quantity, frame, Degrees{points.latitude[i], points.longitude[i]},
                                            static_cast<long double>(points.height[i]));
    ASSERT_EQ(statuses[i], exact.status);
    if (exact.status != PointStatus::Computed) {
      ASSERT_TRUE(std::isnan(values[i]));
      continue;
    }
    const double nearest = static_cast<double>(exact.value);
    if (values[i] == nearest) {
      // The nearest double may print otherwise only this close to a boundary.
      const long double halfUnit =
          std::fabs(static_cast<long double>(
              std::nextafter(nearest, std::numeric_limits<double>::infinity()) - nearest)) /
          2.0L;
      if (FromBoundary(exact.value) > halfUnit) {
        ASSERT_EQ(Printed(static_cast<long double>(values[i])), Printed(exact.value));
      }
      continue;
    }
    ++fromTheDouble;
    ASSERT_FALSE(ExactKernel());
    const double bound = DocumentedBound(frame, largest, points.height[i], values[i]);
    const long double error = std::fabs(static_cast<long double>(values[i]) - exact.value);
    worst = std::max(worst, static_cast<double>(error / static_cast<long double>(bound)));
    ASSERT_LE(error, bound);
    ASSERT_EQ(Printed(static_cast<long double>(values[i])), Printed(exact.value));
    // This near a boundary only the exact value may be returned.
    if (FromBoundary(exact.value) <= (frame == Frame::Etrf2000 ? 1e-9L : 8e-8L)) ++nearBoundaries;
  }
  EXPECT_EQ(nearBoundaries, 0u);
  // Values that are not the nearest double to the exact one come from the
  // double computation (in frame 3 most of its values are that double too).
  if (!ExactKernel()) {
    EXPECT_GT(fromTheDouble, count / 20);
  }
  // The bound is far from tight: a double value half as far off as it
  // allows means a step of the computation lost more than it counts.
  EXPECT_LE(worst, 0.5);
  std::printf("%zu points, %zu from the double computation, largest |error| / W %.3g\n", count, fromTheDouble,
              worst);
}

INSTANTIATE_TEST_SUITE_P(EveryTaskFrameAndModel, LibraryFilteredArraysTest, testing::ValuesIn([] {
                           std::vector<Case> cases;
                           for (bool randomModel : {false, true})
                             for (Quantity quantity : {Quantity::HeightAnomaly, Quantity::NormalHeight,
                                                       Quantity::EllipsoidalHeight})
                               for (Frame frame : {Frame::Etrf89PL, Frame::Etrf2005, Frame::Etrf2000})
                                 cases.push_back({quantity, frame, randomModel});
                           return cases;
                         }()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return "Task" + std::to_string(int(param.param.quantity)) + "Frame" +
                                  std::to_string(int(param.param.frame)) +
                                  (param.param.randomModel ? "RandomModel" : "SmoothModel");
                         });

// Arrays give what single points give, for every number of threads: the
// very bits with the exact computation alone, and otherwise the statuses and
// on every thread count the bits of one thread.
TEST(LibraryArraysTest, ArraysEqualPointsOnEveryThreadCount) {
  TemporaryFolder folder;
  test_support::WriteModelFile(folder / "model.bin",
                               [](int r, int k) { return 2900000 + 37 * r * k % 90000; });
  const Model model(folder / "model.bin");
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> latitude(47.9, 56.1), longitude(12.9, 25.1), height(0, 1000);
  const std::size_t count = 100003;
  std::vector<double> B(count), L(count), h(count);
  for (std::size_t i = 0; i < count; ++i)
    B[i] = latitude(random), L[i] = longitude(random), h[i] = height(random);
  B[17] = std::nan("");
  const DegreeArrays points{B.data(), L.data(), h.data(), count};

  std::vector<double> expected(count);
  std::vector<PointStatus> expectedStatus(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PointResult result =
        model.NormalHeight(Degrees{B[i], L[i]}, static_cast<long double>(h[i]), Frame::Etrf2005);
    expected[i] = double(result.value);
    expectedStatus[i] = result.status;
  }
  if (!ExactKernel()) {
    model.Compute(Quantity::NormalHeight, Frame::Etrf2005, points, expected.data(), nullptr, 1);
  }
  for (std::size_t threads : {1u, 2u, 5u, 0u}) {
    SCOPED_TRACE(threads);
    std::vector<double> values(count);
    std::vector<PointStatus> statuses(count);
    model.Compute(Quantity::NormalHeight, Frame::Etrf2005, points, values.data(), statuses.data(), threads);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits, not only equal values
    EXPECT_EQ(0, std::memcmp(values.data(), expected.data(), count * sizeof(double)));
    EXPECT_EQ(statuses, expectedStatus);
  }

  // Arc-seconds in, long doubles out: the very values of single points.
  std::vector<long double> arcB(count), arcL(count), heights(count), exact(count);
  for (std::size_t i = 0; i < count; ++i)
    arcB[i] = static_cast<long double>(B[i]) * 3600.0L, arcL[i] = static_cast<long double>(L[i]) * 3600.0L,
    heights[i] = static_cast<long double>(h[i]);
  model.Compute(Quantity::EllipsoidalHeight, Frame::Etrf89PL,
                ArcSecondArrays{arcB.data(), arcL.data(), heights.data(), count}, exact.data(), nullptr, 3);
  for (std::size_t i = 0; i < count; i += 97) {
    const PointResult point =
        model.EllipsoidalHeight(ArcSeconds{arcB[i], arcL[i]}, heights[i], Frame::Etrf89PL);
    EXPECT_TRUE(point.value == exact[i] || (std::isnan(point.value) && std::isnan(exact[i]))) << i;
  }
}

}  // namespace
}  // namespace ortava
