/*
 * Builds two grid models and the coordinate lines used to probe how results round. The sets near a
 * rounding boundary work backwards: they read a printed point as the program would, take the
 * grid's value there in the chosen frame, and pick the height or the longitude that brings the
 * result next to the boundary. The random sets draw from the caller's generator and move it on, so
 * the order of calls decides what each one holds.
 */
#include "tasks/run/tests/FilteredLineSets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "tasks/records/CoordinateRecord.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {
namespace {

// A node number gives the same value in each run, so the rough model is repeatable. The shifts
// fold high bits into the 32 low ones that are kept.
std::uint32_t Hashed(std::uint64_t n) {
  n ^= n >> 33;
  n *= 0xff51afd7ed558ccdULL;
  n ^= n >> 33;
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// A grid is built on its first use and never deleted, so the reference holds until the process
// ends. The first call for a model must not run on two threads at once.
const GeoidGrid& FilterTestGrid(bool smooth) {
  static GeoidGrid* grids[2] = {};
  GeoidGrid*& grid = grids[smooth];
  if (grid == nullptr) {
    test_support::TemporaryFolder folder;
    const auto file = folder / kModelFileName;
    if (smooth) {
      test_support::WriteModelFile(file, [](int r, int k) {
        return static_cast<std::int32_t>(2800000 + 900 * r + 150 * k +
                                         20000 * std::sin(r / 37.0) * std::cos(k / 53.0));
      });
    } else {
      test_support::WriteModelFile(file, [](int r, int k) {
        // Row times columns plus column gives each node its own number. The cast to signed lets
        // values be negative, so neighbouring nodes can lie far apart.
        return static_cast<std::int32_t>(
            Hashed(static_cast<std::uint64_t>(r) * kGridColumns + static_cast<std::uint64_t>(k)));
      });
    }
    grid = new GeoidGrid();
    EXPECT_TRUE(grid->LoadModel(file, [] {}).complete());
  }
  return *grid;
}

namespace {

std::string Angle(long double seconds, int decimals = 5) {
  const auto whole = static_cast<long long>(seconds);
  char text[64];
  // Only whole minutes are taken off, so the fraction stays with the seconds: 172799.99999 gives
  // 47 59 59.99999.
  const long double rest = seconds - static_cast<long double>(whole - whole % 60);
  const int written =
      std::snprintf(text, sizeof text, "%lld %lld %.*Lf", whole / 3600, whole / 60 % 60, decimals, rest);
  return std::string(text, static_cast<std::size_t>(written));
}

std::string Line(int number, long double B, long double L, long double H, int longitudeDecimals = 5) {
  char height[64];
  // Twelve decimals keep the smallest height offset used below, 1e-11 m, which shorter output
  // would round away.
  const auto end = std::to_chars(height, height + sizeof height, H, std::chars_format::fixed, 12).ptr;
  return "P" + std::to_string(number) + " " + Angle(B) + " " + Angle(L, longitudeDecimals) + " " +
         std::string(height, end) + "\r\n";
}

// Arc-seconds of the area's margin.
constexpr long double kSouth = 172764, kNorth = 201636, kWest = 46764, kEast = 90036;

// B of the record that `line` (without its line end) holds, as the reader makes it.
std::optional<long double> LatitudeAsRead(const std::string& line) {
  CoordinateRecord record;
  if (ParseCoordinateLine(std::string_view(line).substr(0, line.size() - 2), true, record) !=
      LineOutcome::Record) {
    return std::nullopt;
  }
  return ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds);
}

}  // namespace

std::string RandomLines(std::mt19937_64& random, int count) {
  // The draws are whole counts of 0.00001″, the last decimal printed: 17276400000 is 172764″, the
  // southern margin.
  std::uniform_int_distribution<long long> B(17276400000, 20163600000), L(4676400000, 9003600000);
  std::uniform_int_distribution<long long> H(-50000, 1500000);
  std::string text;
  for (int i = 0; i < count; ++i) text += Line(i, B(random) / 1e5L, L(random) / 1e5L, H(random) / 1e3L);
  return text;
}

std::string EdgeLines() {
  std::string text;
  int number = 0;
  for (long double B : {kSouth, kNorth, 172800.0L, 201600.0L, 187236.0L, 190800.0L}) {
    for (long double L : {kWest, kEast, 46800.0L, 90000.0L, 68436.0L, 75600.0L}) {
      // B and L move opposite ways, so at the south-west corner either shift puts one of them just
      // outside the margin and the other just inside.
      for (long double off : {0.0L, 1e-5L, -1e-5L}) {
        for (long double H : {0.0L, 31.5L, -120.25L, 1e8L, -1e6L})
          text += Line(++number, B + off, L - off, H);
      }
    }
  }
  return text;
}

std::string TieLines(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame, int points) {
  std::uniform_int_distribution<long long> B(17280000000, 20160000000), L(4680000000, 9000000000);
  std::uniform_int_distribution<int> thousandths(-20000, 2000000);
  std::string text;
  int number = 0;
  for (int i = 0; i < points; ++i) {
    // The point is printed and read back first, so that the grid is asked at the coordinates the
    // reader will really deliver. The height plays no part yet.
    const std::string probe = Line(0, B(random) / 1e5L, L(random) / 1e5L, 0);
    CoordinateRecord record;
    if (ParseCoordinateLine(std::string_view(probe).substr(0, probe.size() - 2), true, record) !=
        LineOutcome::Record) {
      continue;
    }
    const long double b = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds);
    const long double l = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds);
    const std::optional<long double> N = grid.InterpolateN(b, l);
    if (!N) continue;
    const long double adjusted = AdjustToFrame(frame, b, l, *N);
    // A draw of 1234 gives 1.2345, halfway between 1.234 and 1.235.
    const long double boundary = (thousandths(random) + 0.5L) / 1000;
    for (long double offset :
         {0.0L, 1e-11L, -1e-11L, 1e-9L, -1e-9L, 1e-8L, -1e-8L, 1e-7L, -1e-7L, 3e-7L, -3e-7L, 1e-6L, -1e-6L}) {
      // Task 2 prints H − N′, task 3 H + N′.
      text += Line(++number, b, l, boundary + offset + adjusted);
      text += Line(++number, b, l, boundary + offset - adjusted);
    }
  }
  return text;
}

std::string HeightAnomalyTieLines(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame,
                                  int points) {
  std::uniform_int_distribution<long long> B(17280000000, 20160000000), L(4680000000, 8996400000);
  std::string text;
  int number = 0;
  for (int i = 0; i < points; ++i) {
    const long double l0 = L(random) / 1e5L, l1 = l0 + 36;  // a grid step apart
    const std::optional<long double> b = LatitudeAsRead(Line(0, B(random) / 1e5L, l0, 0));
    if (!b) continue;
    const auto adjusted = [&](long double l) -> std::optional<long double> {
      const std::optional<long double> N = grid.InterpolateN(*b, l);
      if (!N) return std::nullopt;
      return AdjustToFrame(frame, *b, l, *N);
    };
    const std::optional<long double> a0 = adjusted(l0), a1 = adjusted(l1);
    if (!a0 || !a1) continue;
    // The first boundary above the lower end, where it lies between the two.
    const long double boundary = (std::floor(std::min(*a0, *a1) * 1000 - 0.5L) + 1.5L) / 1000;
    // With a lower end of 28.1237 the boundary is 28.1245. If the higher end does not pass it,
    // there is no crossing to search for and the point is dropped.
    if (!(boundary < std::max(*a0, *a1))) continue;
    long double below = l0, above = l1;  // on the side of l0, and on the other
    // The bisection works whether N′ rises or falls, as a middle on the same side as l0 becomes
    // the new `below`. Eighty halvings of 36″ go beyond what a long double resolves. The lines
    // then print L with 12 decimals, since five would lose the smaller offsets.
    for (int step = 0; step < 80; ++step) {
      const long double middle = (below + above) / 2;
      const std::optional<long double> a = adjusted(middle);
      if (!a) break;
      ((*a < boundary) == (*a0 < boundary) ? below : above) = middle;
    }
    // N′ moves by about 1e-4 m a second of arc in the smooth model.
    for (long double offset :
         {0.0L, 1e-8L, -1e-8L, 1e-6L, -1e-6L, 1e-4L, -1e-4L, 1e-3L, -1e-3L, 1e-2L, -1e-2L})
      text += Line(++number, *b, below + offset, 100.25L, 12);
  }
  return text;
}

}  // namespace ortava::test_support
