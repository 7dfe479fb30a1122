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
#include "tasks/run/tests/FilteredLineSets.h"

namespace ortava {
namespace {

using test_support::FilterTestGrid;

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
  const std::string randomLines = test_support::RandomLines(random, 3000);
  const std::string edgeLines = test_support::EdgeLines();
  for (bool smooth : {true, false}) {
    const GeoidGrid& grid = FilterTestGrid(smooth);
    for (FrameOption frame : {FrameOption::Etrf89PL, FrameOption::Etrf2005, FrameOption::Etrf2000}) {
      const std::string tieLines = test_support::TieLines(random, grid, frame, 60);
      const std::string anomalyTieLines = test_support::HeightAnomalyTieLines(random, grid, frame, 60);
      for (const TaskDefinition& task : kTasks) {
        TaskComputation computation{task, grid, frame, FrameLabel(frame)};
        for (const std::string* lines : {&randomLines, &edgeLines, &tieLines, &anomalyTieLines}) {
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
  const GeoidGrid& grid = FilterTestGrid(true);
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
