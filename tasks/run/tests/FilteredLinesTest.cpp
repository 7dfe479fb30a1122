// The filtered computation against the exact one, line for line: with every
// kernel of this processor the result lines are the exact computation's to
// the byte, on random points, on the area's limits and the grid's nodes, and
// on values placed just off the boundaries where their printed decimals change.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameAdjustment.h"
#include "core/GeoidGrid.h"
#include "core/double/DoubleKernel.h"
#include "tasks/records/InputChunk.h"
#include "tasks/records/InputForm.h"
#include "tasks/run/ChunkComputation.h"
#include "tasks/run/TaskDefinitions.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

std::uint32_t Hashed(std::uint64_t n) {
  n ^= n >> 33;
  n *= 0xff51afd7ed558ccdULL;
  n ^= n >> 33;
  return static_cast<std::uint32_t>(n);
}

// A smooth model like the real one and one of random 32-bit values.
const GeoidGrid& GridOf(bool smooth) {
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
        return static_cast<std::int32_t>(
            Hashed(static_cast<std::uint64_t>(r) * kGridColumns + static_cast<std::uint64_t>(k)));
      });
    }
    grid = new GeoidGrid();
    EXPECT_TRUE(grid->LoadModel(file, [] {}).complete());
  }
  return *grid;
}

std::string Angle(long double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[64];
  const long double rest = seconds - static_cast<long double>(whole - whole % 60);
  const int written =
      std::snprintf(text, sizeof text, "%lld %lld %.5Lf", whole / 3600, whole / 60 % 60, rest);
  return std::string(text, static_cast<std::size_t>(written));
}

std::string Line(int number, long double B, long double L, long double H) {
  char height[64];
  const auto end = std::to_chars(height, height + sizeof height, H, std::chars_format::fixed, 12).ptr;
  return "P" + std::to_string(number) + " " + Angle(B) + " " + Angle(L) + " " + std::string(height, end) +
         "\r\n";
}

// Arc-seconds of the area's margin.
constexpr long double kSouth = 172764, kNorth = 201636, kWest = 46764, kEast = 90036;

std::string RandomLines(std::mt19937_64& random, int count) {
  std::uniform_int_distribution<long long> B(17276400000, 20163600000), L(4676400000, 9003600000);
  std::uniform_int_distribution<long long> H(-50000, 1500000);
  std::string text;
  for (int i = 0; i < count; ++i) text += Line(i, B(random) / 1e5L, L(random) / 1e5L, H(random) / 1e3L);
  return text;
}

// The limits of the area, the nodes and points 0.00001″ off them, with
// ordinary, huge and negative heights.
std::string EdgeLines() {
  std::string text;
  int number = 0;
  for (long double B : {kSouth, kNorth, 172800.0L, 201600.0L, 187236.0L, 190800.0L}) {
    for (long double L : {kWest, kEast, 46800.0L, 90000.0L, 68436.0L, 75600.0L}) {
      for (long double off : {0.0L, 1e-5L, -1e-5L}) {
        for (long double H : {0.0L, 31.5L, -120.25L, 1e8L, -1e6L})
          text += Line(++number, B + off, L - off, H);
      }
    }
  }
  return text;
}

// Heights that put the value δ from the boundary halfway between two printed
// values, for δ from 0 to 1e-6 m either way.
std::string TieLines(std::mt19937_64& random, const GeoidGrid& grid, FrameOption frame, int points) {
  std::uniform_int_distribution<long long> B(17280000000, 20160000000), L(4680000000, 9000000000);
  std::uniform_int_distribution<int> thousandths(-20000, 2000000);
  std::string text;
  int number = 0;
  for (int i = 0; i < points; ++i) {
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

// The result lines of `bytes` as one chunk.
std::string Results(std::string bytes, const TaskComputation& computation) {
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  InputChunkReader input(file, 2 * bytes.size());
  InputChunk chunk;
  EXPECT_TRUE(input.Next(chunk));
  EXPECT_EQ(std::fclose(file), 0);
  ChunkComputer computer(computation, {});
  ChunkResult result;
  computer.Compute(chunk, result);
  return result.results;
}

TEST(FilteredLinesTest, EveryKernelWritesTheExactBytesOnEverySet) {
  std::mt19937_64 random(34);
  const std::string randomLines = RandomLines(random, 3000);
  const std::string edgeLines = EdgeLines();
  for (bool smooth : {true, false}) {
    const GeoidGrid& grid = GridOf(smooth);
    for (FrameOption frame : {FrameOption::Etrf89PL, FrameOption::Etrf2005, FrameOption::Etrf2000}) {
      const std::string tieLines = TieLines(random, grid, frame, 60);
      for (const TaskDefinition& task : kTasks) {
        TaskComputation computation{task, grid, frame, FrameLabel(frame)};
        for (const std::string* lines : {&randomLines, &edgeLines, &tieLines}) {
          computation.kernel.reset();
          const std::string exact = Results(*lines, computation);
          for (DoubleKernel kernel : AvailableDoubleKernels()) {
            computation.kernel = kernel;
            EXPECT_EQ(Results(*lines, computation), exact)
                << DoubleKernelName(kernel) << ", frame " << static_cast<int>(frame) << ", task "
                << task.number << (smooth ? ", smooth model" : ", random model");
          }
        }
      }
    }
  }
}

// The same random points in decimal degrees, with blanks or as a spreadsheet
// with semicolons and decimal commas: their result lines are written from
// the fields as read.
TEST(FilteredLinesTest, LinesOfOtherFormsAreTheExactBytesToo) {
  std::mt19937_64 random(35);
  std::uniform_int_distribution<long long> B(4799000000000, 5601000000000), L(1299000000000, 2501000000000);
  std::uniform_int_distribution<long long> H(-50000, 1500000);
  std::string blanks, sheet;
  for (int i = 0; i < 3000; ++i) {
    const long long b = B(random), l = L(random), h = H(random);
    char text[128];
    int written =
        std::snprintf(text, sizeof text, "P%d %lld.%011lld %lld.%011lld %lld.%03lld\r\n", i, b / 100000000000,
                      b % 100000000000, l / 100000000000, l % 100000000000, h / 1000, std::llabs(h % 1000));
    blanks.append(text, static_cast<std::size_t>(written));
    written =
        std::snprintf(text, sizeof text, "P%d;%lld,%011lld;%lld,%011lld;%lld,%03lld\r\n", i, b / 100000000000,
                      b % 100000000000, l / 100000000000, l % 100000000000, h / 1000, std::llabs(h % 1000));
    sheet.append(text, static_cast<std::size_t>(written));
  }
  const GeoidGrid& grid = GridOf(true);
  for (FrameOption frame : {FrameOption::Etrf89PL, FrameOption::Etrf2000}) {
    for (const TaskDefinition& task : kTasks) {
      for (bool spreadsheet : {false, true}) {
        TaskComputation computation{task, grid, frame, FrameLabel(frame)};
        computation.form = {CoordinateForm::Degrees, 0, spreadsheet, SpreadsheetSeparator::Semicolon};
        const std::string& lines = spreadsheet ? sheet : blanks;
        computation.kernel.reset();
        const std::string exact = Results(lines, computation);
        EXPECT_EQ(std::count(exact.begin(), exact.end(), '\n'), 3000);
        EXPECT_EQ(exact.find("***"), std::string::npos);
        for (DoubleKernel kernel : AvailableDoubleKernels()) {
          computation.kernel = kernel;
          EXPECT_EQ(Results(lines, computation), exact)
              << DoubleKernelName(kernel) << ", frame " << static_cast<int>(frame) << ", task " << task.number
              << (spreadsheet ? ", spreadsheet" : ", blanks");
        }
      }
    }
  }
}

}  // namespace
}  // namespace ortava
