// Speed of reading input coordinate files: one typical line parsed, and whole
// files read line by line from memory.
#include "CoordinateRecord.h"
#include "FieldSplitter.h"
#include "NumberParsing.h"
#include "TextLineReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kTypicalLine = "A100 51 32 19.85593 19 36  3.24319 180.000";

void BM_ParseCoordinateLine(benchmark::State& state) {
  ortava::CoordinateRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ortava::ParseCoordinateLine(kTypicalLine, true, record));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ParseCoordinateLine);

void BM_SplitFields(benchmark::State& state) {
  ortava::LineFields fields;
  for (auto _ : state) {
    ortava::SplitFields(kTypicalLine, fields, 8);
    benchmark::DoNotOptimize(fields.count());
  }
}
BENCHMARK(BM_SplitFields);

void BM_ParseRealNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ortava::ParseRealNumber("19.85593"));
}
BENCHMARK(BM_ParseRealNumber);

// Beyond the exact case: 25 significant digits go to the library conversion.
void BM_ParseRealNumberLong(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ortava::ParseRealNumber("19.85593123456789012345678"));
}
BENCHMARK(BM_ParseRealNumberLong);

// Reading and parsing a file of 100,000 typical lines (CR LF) held in memory.
void BM_ReadAndParseFile(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += std::string(kTypicalLine) + "\r\n";
  ortava::CoordinateRecord record;
  for (auto _ : state) {
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    ortava::TextLineReader reader(file);
    do {
      benchmark::DoNotOptimize(ortava::ParseCoordinateLine(reader.ReadTextLine(), true, record));
    } while (!reader.AtEndOfText());
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ReadAndParseFile)->Unit(benchmark::kMillisecond);

}  // namespace
