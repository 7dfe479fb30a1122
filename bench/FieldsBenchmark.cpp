// Speed of the result fields on typical values: seconds (8, 5) and heights
// (8, 3), and of a whole result line.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tasks/fields/OutputFields.h"
#include "tasks/fields/ResultLines.h"
#include "tasks/run/TaskDefinitions.h"

namespace {

std::vector<long double> UniformValues(long double low, long double high) {
  // The fixed seed gives the same values in every run, so timings can be compared.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<long double> value(low, high);
  std::vector<long double> values(4096);
  for (long double& v : values) v = value(random);
  return values;
}

void FormatFields(benchmark::State& state, long double low, long double high, int width, int decimals) {
  const std::vector<long double> values = UniformValues(low, high);
  std::string line;
  std::size_t next = 0;
  for (auto _ : state) {
    // FormatFixed appends, so without this the line would grow with each round. clear() in
    // practice keeps the capacity, which leaves allocation out of the later rounds.
    line.clear();
    ortava::FormatFixed(line, values[next], width, decimals);
    benchmark::DoNotOptimize(line.data());
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatFixedSeconds(benchmark::State& state) { FormatFields(state, 0.0L, 60.0L, 8, 5); }
void BM_FormatFixedHeights(benchmark::State& state) { FormatFields(state, 0.0L, 500.0L, 8, 3); }
// These values have 41 digits before the point, far more than the width of 8.
void BM_FormatFixedScientific(benchmark::State& state) { FormatFields(state, 1e40L, 1e41L, 8, 3); }

BENCHMARK(BM_FormatFixedSeconds);
BENCHMARK(BM_FormatFixedHeights);
BENCHMARK(BM_FormatFixedScientific);

// A whole result line of task 2: name, two angles, the value and the texts.
void BM_AppendResultLine(benchmark::State& state) {
  const std::vector<long double> values = UniformValues(0.0L, 500.0L);
  ortava::CoordinateRecord record;
  record.Name = "A100";
  record.BDegrees = 51;
  record.BMinutes = 32;
  record.LDegrees = 19;
  record.LMinutes = 36;
  std::string line;
  std::size_t next = 0;
  for (auto _ : state) {
    line.clear();
    // Dividing by 10 brings values below 500 under 50, valid as seconds. The undivided value
    // serves as the result, and the longitude takes the next value, wrapping from 4095 to 0.
    record.BSeconds = values[next] / 10;
    record.LSeconds = values[(next + 1) % values.size()] / 10;
    // Index 1 is task 2, as the table starts at 0.
    ortava::AppendResultLine(line, ortava::kTasks[1].lines, record, values[next], " ETRF-89(PL)");
    benchmark::DoNotOptimize(line.data());
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendResultLine);

}  // namespace
